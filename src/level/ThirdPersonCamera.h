// The gameplay camera rig: follows the mouse from behind and above and swings gently round behind its heading
// while it runs mostly ahead (never while the stick points more sideways than ahead, so a held D runs straight
// across the view). Look drags on the free right half of the screen or with the right mouse button anywhere, the
// pad's right stick and the look keys turn and tilt it within limits, and a look outranks the follow while it is
// held. The camera is a sphere kept clear of everything drawn. With no room behind the mouse it swings round to
// the side with room before it pulls in or climbs, never nearer the mouse or an enemy than a minimum, never above
// the walls indoors; distance and pitch ease at a bounded rate except on the frame a wall cuts the view. Small
// things between it and the mouse fade. While an enemy nearby chases or strikes, it frames both from the mouse's
// side of the fight, from a side and height at which the enemy's legs and body leave the mouse in sight, and cuts
// there when the mouse was lost behind the enemy. The mouse controller reads the rig's yaw.
#pragma once

#include "level/CameraSight.h"
#include "platform/core/Component.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class MeshRenderer;
class VariableJoystick;

class ThirdPersonCamera : public Component {
    HM_COMPONENT(ThirdPersonCamera)

public:
    Ref<GameObject> target;         // the mouse
    Ref<GameObject> cameraObject;   // the child carrying the Camera, pulled in front of what is drawn
    Ref<VariableJoystick> joystick; // the stick the mouse runs by; without it the rig never follows on its own
    // The mouse steers by this object's yaw: the view's, except that while the stick is held on one way the rig's
    // own swings (room behind, fights) leave it be, so the mouse keeps running the way it was pushed.
    Ref<GameObject> steering;
    float yaw = 0.0f;    // degrees about +y
    float pitch = 22.0f; // degrees down
    float minPitch = 5.0f;
    float maxPitch = 50.0f;
    float distance = 5.0f;
    float pivotHeight = 1.0f;      // above the target's position
    float dragTurn = 300.0f;       // degrees per window width of a look drag, across and (per pixel) up and down
    float turnRate = 120.0f;       // degrees per second: the right stick fully across, or a turn key (Z, C)
    float tiltRate = 60.0f;        // degrees per second: the right stick fully up or down, or a tilt key (R, F)
    float followSharpness = 14.0f; // how fast the pivot catches up with the mouse
    float headingFollow = 0.9f;    // per second, for a stick held straight ahead (less as it leans aside)
    float lookHold = 1.0f;         // seconds after a look drag before the follow takes over again
    float cameraRadius = 0.3f;     // the camera's sphere, kept off every drawn surface
    float smallOccluder = 1.8f;    // things no larger than this fade rather than push the camera in
    float fadedAlpha = 0.3f;
    float pullOut = 4.0f;             // per second: easing back out once the way is clear
    float minDistanceIndoors = 1.5f;  // from the pivot and from the mouse's body
    float minDistanceOutdoors = 1.2f; // also from any enemy's body, anywhere
    float fightRange = 8.0f;          // an enemy this near that chases or strikes is framed with the mouse
    // The house's inside, up to its walls' height (max.y); the camera stays under that height there. Both zero:
    // everything is outdoors.
    Vector3 indoorsMin{0.0f}, indoorsMax{0.0f};

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Jumps to the target at once, facing the way it faces.
    void Snap();

    // After this frame's placement: whether the mouse's body is out of sight, and what hides it.
    bool mouseHidden() const { return hidden_; }
    const std::string& hiddenBy() const { return hiddenBy_; }
    // The camera's distance from the pivot this frame.
    float currentDistance() const { return current_; }
    // The pitch the camera sits at (flatter than `pitch` under a low table).
    float placedPitch() const { return placedPitch_; }
    // Whether this frame's placement jumped (a wall cut the view) rather than eased.
    bool cutThisFrame() const { return cut_; }
    // The enemy framed with the mouse this frame, or nullptr.
    const GameObject* framedEnemy() const { return enemy_.get(); }
    // Whether the pivot is inside the house.
    bool indoors() const;

private:
    void Look(float dt);
    float ForwardShare() const;
    void Steer(float looked, bool snap);
    void FollowPivot(float dt, bool snap);
    void PlaceCamera(float dt, bool snap);
    float ClearDistance(const Vector3& pivot, float atYaw, float atPitch) const;
    float SightDistance(const Vector3& pivot, const Vector3& back, float from, float upTo, const Vector3& body) const;
    float NearestAllowed(const Vector3& pivot, const Vector3& back, const Vector3& body) const;
    bool FreeAt(const Vector3& eye, const Vector3& body) const;
    bool IsFree(const Vector3& eye, const Vector3& body) const;
    float CastRoom(const Vector3& pivot, float atYaw, float atPitch) const;
    void FindEnemy();
    bool IsEnemyShape(const DrawnSolids::Shape& s) const;
    bool IsFightShape(const DrawnSolids::Shape& s) const;
    float ChooseYaw(const Vector3& pivot, float dt, bool snap);
    float FightDistance(const Vector3& pivot, float atYaw, float atPitch, const Vector3& body) const;
    float AboveBack(const Vector3& pivot, float atYaw, float atPitch, float want) const;
    void FadeOccluders(const Vector3& eye, const Vector3& body);
    void RestoreFaded();
    void UpdateSight(const Vector3& eye, const Quaternion& view, const Vector3& body);
    void SearchFight(const Vector3& pivot, float face);

    float steerYaw_ = 0.0f;
    Vector2 steerStick_{0.0f}; // the stick's way when the steering last took the view's yaw
    DrawnSolids solids_;
    DrawnSolids near_; // the part of solids_ round the pivot, for this frame's many queries
    Vector3 lastTargetPos_{0.0f};
    float lastHeading_ = 0.0f;
    double turningUntil_ = -1.0; // scaled
    bool haveLast_ = false;
    double lookUntil_ = -1.0; // unscaled
    float current_ = 0.0f;
    float placedPitch_ = 22.0f;
    float pitchOffset_ = 0.0f; // placed minus the player's pitch
    float swingTo_ = 0.0f;     // the yaw the rig swings round to, while swinging_
    bool swinging_ = false;
    Vector3 lastPivot_{0.0f};
    float placedPivotY_ = 0.0f; // the pivot's height last frame
    bool cut_ = false;
    bool placedFree_ = true; // last frame's eye kept every gap
    float minDistance_ = 1.2f;
    float ceiling_ = INFINITY; // the highest the eye may be
    Ref<GameObject> enemy_;
    std::vector<const class EnemyController*> enemies_; // the active enemies, to notice when the set changes
    std::vector<MeshRenderer*> enemyParts_;             // the drawn parts of every enemy, enemy after enemy
    struct Foe {
        size_t from = 0, to = 0; // its parts in enemyParts_
        const MeshRenderer* head = nullptr;
        const MeshRenderer* body = nullptr;
    };
    std::vector<Foe> foes_;                 // as enemies_
    uint64_t partsVersion_ = 0;             // counts the times enemyParts_ was looked up
    size_t fightFrom_ = 0, fightTo_ = 0;    // the parts of the enemy framed this frame
    DrawnSolids foe_;                       // their shapes
    float fightOffset_ = 0.0f;              // the fight's view: this much round from facing the enemy
    const GameObject* fightWith_ = nullptr; // the enemy fightFace_ was eased for
    float fightFace_ = 0.0f;                // the way from the mouse to it, eased
    float fightPitch_ = 0.0f;               // and at least this pitch, to look over what stands in the way
    bool fightSees_ = false;                // the view found shows the mouse
    bool fightCut_ = false;                 // this frame cut to that view
    int fightSearch_ = 0;                   // frames until that side is looked for again
    // What the views the fight's search weighs were worked out from, but for what is judged afresh each time (the
    // small things a view's eye may sit in): asked the same, the views are the same.
    struct FightQuestion {
        uint64_t blocking = 0, foe = 0; // the versions of blocking_ and foe_
        const GameObject* enemy = nullptr;
        Vector3 pivot{0.0f}, head{0.0f}, body{0.0f};
        std::array<Vector3, CameraSight::kPoints> points{};
        float face = 0, base = 0, maxPitch = 0, back = 0;
        float ceiling = 0, distance = 0, radius = 0;
        bool operator==(const FightQuestion&) const = default;
    };
    struct FightView {
        float off, pitch, room;
        Vector3 eye;
        int seen;
    };
    FightQuestion fightAsked_;
    bool fightAnswered_ = false;
    std::vector<FightView> fightViews_;
    DrawnSolids blocking_; // the part of near_ the camera's sphere stops at: large things and enemies not fought
    struct BlockingFrom {  // what blocking_ was taken from
        uint64_t near = 0, parts = 0;
        size_t fightFrom = 0, fightTo = 0;
        float small = -1.0f;
        bool operator==(const BlockingFrom&) const = default;
    };
    BlockingFrom blockingFrom_;
    // The same for the sight test at the end of the frame.
    struct SightQuestion {
        uint64_t around = 0; // sightAround_'s version
        Vector3 eye{0.0f};
        Quaternion view = QuaternionIdentity();
        float fieldOfView = 0, aspect = 0;
        std::array<Vector3, CameraSight::kPoints> points{};
        bool operator==(const SightQuestion&) const = default;
    };
    DrawnSolids sightAround_; // what may hide the mouse from the eye
    SightQuestion sightAsked_;
    bool sightAnswered_ = false;
    CameraSight::Sight sightFound_;
    struct RoomMemo {
        Vector3 pivot;
        float yaw, pitch, room;
    };
    mutable std::vector<RoomMemo> roomMemo_; // this frame's ClearDistance answers
    struct FreeMemo {
        bool held = false;
        Vector3 eye{0.0f}, body{0.0f};
        bool free = false;
    };
    mutable FreeMemo freeMemo_; // this frame's last FreeAt answer
    Vector3 enemyHead_{0.0f};
    float enemyBack_ = 0.0f; // the top of its body
    Vector3 aim_{0.0f};
    bool haveAim_ = false;
    bool hidden_ = false;
    std::string hiddenBy_;
    struct Faded {
        Ref<MeshRenderer> renderer;
        float alpha;
    };
    std::vector<Faded> faded_;
};
