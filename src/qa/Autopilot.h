// Plays one level as a player would: it walks the menus with taps, then steers the mouse only through the held
// joystick, the action, attack and sprint buttons, reading positions (scene objects, navigation paths) to decide.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "qa/MenuWalk.h"
#include "qa/PlayTally.h"
#include "qa/TapPacer.h"

#include <string>

class EnemyController;
class GameObject;
class NavMeshAgent;

class Autopilot : public Component {
    HM_COMPONENT(Autopilot)

public:
    struct Result {
        int level = -1;
        bool finished = false;
        bool won = false;
        double gameSeconds = 0.0; // scaled seconds from the start of play to the outcome
        int health = 0;           // the mouse's health at the outcome
        int adsShown = 0;         // full-screen ads that came up during the run
        int playFrames = 0;       // frames of play with the mouse out and the play camera on
        int hiddenFrames = 0;     // of those, frames in which the camera could not see the mouse
        double limit = 0.0;       // the level's time limit, seconds
        double guided = 0.0;      // percent of play frames with a goal in which guidance toward it showed
        int damage = 0;           // health the mouse lost
        std::string note;         // why it stopped without playing ("locked", ...), empty otherwise

        double hiddenPercent() const { return playFrames > 0 ? 100.0 * hiddenFrames / playFrames : 0.0; }
    };

    int level = -1; // idle below 0
    bool quitWhenDone = false;
    bool sprint = true;

    // Once per run, before the first frame (main does it). On the first frame: starts on `level` when the game
    // was run with `--autopilot LEVEL`; else, in a run with a script, waits idle (the script starts it with
    // `call Autopilot.Begin LEVEL`); else creates nothing.
    static void Install();
    // The surviving "Autopilot" object, idle until Begin; its child "AutopilotDone" is shown at each outcome.
    static Autopilot& Standby();
    // Sets the one autopilot to work on `level`, from whatever scene is showing.
    static Autopilot& Begin(int level, bool quitWhenDone);
    static Autopilot* current() { return current_.get(); }
    // Holds the joystick toward the ground point `goal` from where the mouse stands, relative to the camera's
    // heading; true (and the stick released) once the mouse is within half a unit of it or there is no mouse.
    static bool StickToward(const Vector3& goal);
    // The yaw the mouse steers its stick by (the camera's, held through the rig's own swings).
    static float SteerYaw(const GameObject& mouse);
    // "level=3 won=1 seconds=61.2 health=100 ads=2 hidden=0.4 limit=150 share=41 guided=100 damage=0" (and
    // note=... when set).
    static std::string Describe(const Result& r);

    const Result& result() const { return result_; }
    bool done() const { return result_.finished; }

    void Update() override;
    void OnDestroy() override;

    static void DeclareOperations(Operations<Autopilot>& ops);

private:
    enum class Phase { ToLevel, Playing, Reporting };

    void ToLevel();
    void Play();
    void Report();
    void Finish();
    bool Tap(const std::string& name);
    void Hold(Vector2 stick);
    void Steer(GameObject& mouse, Vector3 goal, bool allowPath);
    void Fight(GameObject& mouse, EnemyController& foe, float distance, const std::string& weapon);
    // A point the mouse can walk to from which `goal` is in plain sight (the goal itself when the mesh reaches it).
    Vector3 Approach(const Vector3& feet, const Vector3& goal);
    static bool Clear(const Vector3& from, const Vector3& to);
    Vector3 AvoidTraps(const Vector3& from, Vector3 dir) const;
    Vector3 ClearOfTraps(Vector3 point) const;
    bool InTrap(const Vector3& p, float margin) const;
    void CountAds();
    void CountSight(GameObject& mouse);
    // One play frame of the guidance and damage measures.
    void Measure(GameObject& mouse);

    static inline Ref<Autopilot> current_;

    Phase phase_ = Phase::ToLevel;
    Result result_;
    MenuWalk walk_;
    TapPacer taps_;
    PlayTally tally_;
    double outcomeAt_ = 0.0; // unscaled
    Ref<GameObject> done_;
    Ref<Component> handler_;      // the gameplay orchestrator of the round being played
    Ref<GameObject> probeObject_; // a path-only agent in the gameplay scene
    Ref<NavMeshAgent> probe_;
    Vector3 lastGoal_{0.0f};
    Vector3 approachFor_{1e9f};
    Vector3 approach_{0.0f};
    double approachAt_ = -1.0;
    bool probeFresh_ = false;
    bool sprintPressed_ = false;
    bool adShowing_ = false;
    long goalFrames_ = 0;
    long guidedFrames_ = 0;
    bool videoTapped_ = false;
    double videoAt_ = 0.0;
    // Stuck handling: where the mouse was a second ago, and a sidestep under way.
    Vector3 lastPos_{0.0f};
    double lastPosAt_ = 0.0;
    double sidestepUntil_ = 0.0;
    float sidestepSign_ = 1.0f;
    float avoidSign_ = 1.0f;
};
