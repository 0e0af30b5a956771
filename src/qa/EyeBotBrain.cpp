#include "qa/EyeBotBrain.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kLookAhead = 1.2f;       // metres: the trail point followed is the first at least this far
constexpr double kGuidanceMemory = 0.75; // seconds the last guided heading is kept once guidance goes
constexpr float kMaxBackTurn = 120.0f;   // degrees: an arrow pointing behind turns the mouse about, not back
constexpr float kTrapCone = 40.0f;       // degrees either side of the heading in which a trap counts as ahead
constexpr float kTrapPass = 65.0f;       // degrees off the trap's bearing the mouse takes to pass it

float Wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

Vector2 StickFor(float bearing) {
    float r = bearing * Mathf::Deg2Rad;
    return Vector2(std::sin(r), std::cos(r));
}

// Where a point drawn on screen lies from the mouse as drawn, as a bearing: up the screen is straight ahead.
float ScreenBearing(const EyeView& view, Vector2 at) {
    Vector2 from = view.mouseAt.value_or(Vector2(view.screen.x * 0.5f, view.screen.y * 0.35f));
    Vector2 d = at - from;
    if (glm::length(d) < 1.0f) return 0.0f;
    return std::atan2(d.x, d.y) * Mathf::Rad2Deg;
}
} // namespace

EyeBotBrain::EyeBotBrain(std::uint32_t seed) : rng_(seed) {}

std::optional<float> EyeBotBrain::GuidedBearing(const EyeView& view) const {
    if (!view.route.empty()) {
        Vector2 target = view.route.back();
        for (const Vector2& p : view.route)
            if (glm::length(p - view.mouse) >= kLookAhead) {
                target = p;
                break;
            }
        Vector2 d = target - view.mouse;
        if (glm::length(d) > 0.05f) return Wrap(std::atan2(d.x, d.y) * Mathf::Rad2Deg - view.cameraYaw);
    }
    if (view.pointerAt) {
        float a = Wrap(view.pointerAngle);
        // Pointing straight down it stands over the goal: walk to what it marks.
        if (std::fabs(std::fabs(a) - 180.0f) < 1.0f) return ScreenBearing(view, *view.pointerAt);
        float r = a * Mathf::Deg2Rad;
        Vector2 dir(-std::sin(r), std::cos(r));
        return std::clamp(std::atan2(dir.x, dir.y) * Mathf::Rad2Deg, -kMaxBackTurn, kMaxBackTurn);
    }
    if (!view.markers.empty()) {
        const EyeView::Marker* nearest = &view.markers.front();
        for (const auto& m : view.markers)
            if (m.metres < nearest->metres) nearest = &m;
        return ScreenBearing(view, nearest->at);
    }
    return std::nullopt;
}

void EyeBotBrain::WatchHeadway(const EyeView& view, double now) {
    if (windowAt_ < 0.0 || now - windowAt_ >= 1.0 - 1e-6) {
        if (windowAt_ >= 0.0 && pushing_ && glm::length(view.mouse - windowFrom_) < kHeadway) {
            // At a wall: turn aside as a person does, to a side picked at random, and walk on a while.
            std::uniform_real_distribution<float> angle(60.0f, 90.0f), hold(1.0f, 2.0f);
            std::bernoulli_distribution left(0.5);
            lastTurn_ = angle(rng_) * (left(rng_) ? -1.0f : 1.0f);
            turnHeading_ = heading_ + lastTurn_;
            turnUntil_ = now + hold(rng_);
            ++stuck_;
        }
        windowAt_ = now;
        windowFrom_ = view.mouse;
        pushing_ = true;
    }
}

float EyeBotBrain::StepRoundTraps(const EyeView& view, float heading) {
    for (const Vector2& t : view.traps) {
        Vector2 d = t - view.mouse;
        if (glm::length(d) > kTrapWary) continue;
        float toTrap = std::atan2(d.x, d.y) * Mathf::Rad2Deg;
        float off = Wrap(heading - toTrap);
        if (std::fabs(off) >= kTrapCone) continue;
        // Pass on the side the heading already leans to.
        heading = Wrap(toTrap + (off < 0.0f ? -kTrapPass : kTrapPass));
    }
    return heading;
}

EyeDecision EyeBotBrain::Decide(const EyeView& view, double now) {
    WatchHeadway(view, now);
    EyeDecision d;
    // A button that shows is what the mouse came for: stand and press it.
    if (!view.action.empty()) {
        d.tap = view.action;
        pushing_ = false;
        return d;
    }
    const EyeView::Enemy* foe = nullptr;
    if (!view.weapon.empty())
        for (const auto& e : view.enemies)
            if (!foe || e.metres < foe->metres) foe = &e;
    std::optional<float> bearing;
    if (foe && foe->metres <= kStrikeReach) {
        // Standing up to an enemy is not being stuck at a wall.
        d.tap = view.weapon;
        bearing = ScreenBearing(view, foe->at);
        pushing_ = false;
    } else if (foe && view.goalIsEnemy && foe->metres <= kFaceReach) {
        bearing = ScreenBearing(view, foe->at);
    } else if (now < turnUntil_) {
        bearing = Wrap(turnHeading_ - view.cameraYaw);
    } else if ((bearing = GuidedBearing(view))) {
        lastGuidedAt_ = now;
    } else if (now - lastGuidedAt_ <= kGuidanceMemory) {
        // The marker goes out as the mouse arrives: walk on the last few steps to what it showed.
        bearing = Wrap(heading_ - view.cameraYaw);
    }
    if (!bearing) {
        pushing_ = false;
        return d;
    }
    heading_ = Wrap(view.cameraYaw + *bearing);
    float stepped = StepRoundTraps(view, heading_);
    if (now < turnUntil_) turnHeading_ = stepped;
    d.stick = StickFor(Wrap(stepped - view.cameraYaw));
    return d;
}
