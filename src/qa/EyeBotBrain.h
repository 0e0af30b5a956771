// The eye-bot's player: decides from what the screen shows (the route trail, the goal's marker or edge arrow,
// the buttons, the enemies drawn) where to hold the stick and what to press, as a person would, with no map.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// What the eye takes in at one moment of play. Screen points are pixels from the bottom-left; the route trail
// and the mouse are on the ground (x, z) since the trail is drawn there.
struct EyeView {
    struct Marker {
        Vector2 at;          // where the way-point marker is drawn
        float metres = 1e9f; // its distance label
    };
    struct Enemy {
        Vector2 at;          // where it is drawn, inside the view
        float metres = 0.0f; // how far from the mouse it looks
    };

    Vector2 screen{1280.0f, 720.0f};
    float cameraYaw = 0.0f;           // degrees: the ground direction the view looks along (0 is +z, 90 is +x)
    Vector2 mouse{0.0f};              // the mouse on the ground (x, z)
    std::optional<Vector2> mouseAt;   // where the mouse is drawn, when it is
    std::vector<Vector2> route;       // the route trail's points (x, z), from the mouse on
    std::vector<Marker> markers;      // way-point markers shown
    std::optional<Vector2> pointerAt; // the goal pointer, when shown
    float pointerAngle = 0.0f;  // its arrow's turn, degrees anticlockwise from pointing up (180: down at the goal)
    std::string action;         // the action button shown ("EatBtn", "PickBtn", "FlameBtn"), else empty
    std::string weapon;         // the attack button shown ("Stickbtn", "KnifeBtn"), else empty
    bool goalIsEnemy = false;   // the objective is to beat the enemy
    std::vector<Enemy> enemies; // enemies drawn inside the view
    std::vector<Vector2> traps; // traps drawn inside the view, on the ground (x, z)
};

struct EyeDecision {
    Vector2 stick{0.0f}; // relative to the view: +y away from the camera, +x to the right
    std::string tap;     // a button to press now, else empty
};

class EyeBotBrain {
public:
    static constexpr float kStrikeReach = 3.0f; // metres: an enemy this close is struck
    static constexpr float kFaceReach = 8.0f;   // an enemy this close is turned to when it is the goal
    static constexpr float kHeadway = 0.3f;     // metres in a second below which the mouse is stuck
    static constexpr float kTrapWary = 4.5f;    // a trap seen this close ahead is stepped round

    explicit EyeBotBrain(std::uint32_t seed = 1);
    // One decision at scaled game time `now` (seconds); called every quarter second of play.
    EyeDecision Decide(const EyeView& view, double now);
    // Turn-asides so far.
    int stuck() const { return stuck_; }
    // The last turn-aside's angle, degrees (negative: to the left).
    float lastTurn() const { return lastTurn_; }

private:
    // Where guidance says to go, degrees from the view's straight ahead (positive to the right); none when
    // nothing shows the way.
    std::optional<float> GuidedBearing(const EyeView& view) const;
    void WatchHeadway(const EyeView& view, double now);
    // The ground heading turned aside from any trap seen close ahead on it, as a person steps round one.
    static float StepRoundTraps(const EyeView& view, float heading);

    std::mt19937 rng_;
    int stuck_ = 0;
    float lastTurn_ = 0.0f;
    bool pushing_ = false;       // the stick was held away from centre all through the current second
    double windowAt_ = -1.0;     // when the current second began
    Vector2 windowFrom_{0.0f};   // where the mouse stood then
    float heading_ = 0.0f;       // ground heading (degrees) of the last push
    double lastGuidedAt_ = -1e9; // when guidance last showed the way
    double turnUntil_ = -1.0;    // a turn-aside under way until then
    float turnHeading_ = 0.0f;   // its ground heading
};
