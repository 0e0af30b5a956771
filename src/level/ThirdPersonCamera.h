// The gameplay camera rig: follows the mouse from behind and above and swings gently round behind its heading
// while it runs mostly ahead (never while the stick points more sideways than ahead, so a held D runs straight
// across the view). Look drags on the free right half of the screen or with the right mouse button anywhere, the
// pad's right stick and the look keys turn and tilt it within limits, and a look outranks the follow while it is
// held. The camera is a sphere kept clear of everything drawn: it pulls in in front of walls, furniture and table
// tops and eases back out, and small things between it and the mouse fade. The mouse controller reads the yaw.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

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
    float yaw = 0.0f;               // degrees about +y
    float pitch = 22.0f;            // degrees down
    float minPitch = 5.0f;
    float maxPitch = 55.0f;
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
    float pullOut = 4.0f; // per second: easing back out once the way is clear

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

private:
    void Look(float dt);
    float ForwardShare() const;
    void FollowPivot(float dt, bool snap);
    void PlaceCamera(float dt, bool snap);
    float ClearDistance(const Vector3& pivot, float atPitch) const;
    float SightDistance(const Vector3& pivot, const Vector3& back, float upTo, const Vector3& body) const;
    void FadeOccluders(const Vector3& eye, const Vector3& body);
    void RestoreFaded();
    void UpdateSight(const Vector3& eye);

    DrawnSolids solids_;
    Vector3 lastTargetPos_{0.0f};
    float lastHeading_ = 0.0f;
    double turningUntil_ = -1.0; // scaled
    bool haveLast_ = false;
    double lookUntil_ = -1.0; // unscaled
    float current_ = 0.0f;
    float placedPitch_ = 22.0f;
    float pitchOffset_ = 0.0f; // placed minus chosen pitch
    bool hidden_ = false;
    std::string hiddenBy_;
    struct Faded {
        Ref<MeshRenderer> renderer;
        float alpha;
    };
    std::vector<Faded> faded_;
};
