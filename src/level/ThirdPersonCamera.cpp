#include "level/ThirdPersonCamera.h"

#include "level/CameraSight.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinDistance = 0.25f;       // never closer to the pivot than this
constexpr float kSurfaceGap = 0.05f;        // kept between the camera's sphere and what it met
constexpr float kSteepest = 65.0f;          // degrees down, when the camera climbs over furniture
constexpr float kPitchEase = 12.0f;         // per second: how fast it flattens or climbs (in between it sees less)
constexpr float kSightStep = 0.25f;         // how finely the camera comes in to see round a table top
constexpr float kMaxFollowSpeed = 40.0f;    // faster than this is a door carrying the mouse, not running
constexpr float kFollowBehindOnly = 120.0f; // running toward the camera does not spin it round
constexpr float kQuickTurn = 240.0f;        // degrees per second of the mouse's heading
constexpr float kTurnSettle = 0.3f;         // seconds of game time after a quick turn

constexpr float kFollowCone = 45.0f; // degrees off straight ahead at which the follow has faded out

float Ease(float sharpness, float dt) {
    return 1.0f - std::exp(-sharpness * dt);
}

// The right stick and the look keys, each axis in [-1, 1]: across turns, up raises the view.
Vector2 LookSteer() {
    Vector2 v(Input::GetAxis("Pad Right X"), Input::GetAxis("Pad Right Y"));
    if (Input::GetKey("C")) v.x += 1.0f;
    if (Input::GetKey("Z")) v.x -= 1.0f;
    if (Input::GetKey("R")) v.y += 1.0f;
    if (Input::GetKey("F")) v.y -= 1.0f;
    return Vector2(Mathf::Clamp(v.x, -1.0f, 1.0f), Mathf::Clamp(v.y, -1.0f, 1.0f));
}
} // namespace

void ThirdPersonCamera::OnEnable() {
    // The left half holds the joystick: free presses there do not look (the right button still does).
    UiInput::SetLookArea(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    hidden_ = false;
    hiddenBy_.clear();
    Snap();
}

void ThirdPersonCamera::OnDisable() {
    UiInput::SetLookArea(Rect{0.0f, 0.0f, 1.0f, 1.0f});
    RestoreFaded();
}

void ThirdPersonCamera::Snap() {
    if (!target) return;
    yaw = target->transform().eulerAngles().y;
    lastTargetPos_ = target->transform().position();
    lastHeading_ = yaw;
    haveLast_ = true;
    FollowPivot(0.0f, true);
    PlaceCamera(0.0f, true);
}

void ThirdPersonCamera::LateUpdate() {
    float dt = Time::deltaTime();
    Look(dt);
    FollowPivot(dt, false);
    PlaceCamera(dt, false);
}

void ThirdPersonCamera::Look(float dt) {
    // A drag turns by its share of the window's width, so the same swipe turns as far on every screen.
    float perPixel = dragTurn / static_cast<float>(std::max(Screen::width(), 1));
    Vector2 steer = LookSteer();
    float turn = Input::GetAxis("Look Drag X") * perPixel + steer.x * turnRate * dt;
    float tilt = Input::GetAxis("Look Drag Y") * perPixel + steer.y * tiltRate * dt;
    yaw = std::fmod(yaw + turn, 360.0f);
    // Dragging up raises the view: the camera drops toward the floor and looks up.
    pitch = Mathf::Clamp(pitch - tilt, minPitch, maxPitch);
    if (UiInput::lookHeld() || turn != 0.0f || tilt != 0.0f) lookUntil_ = Time::unscaledTime() + lookHold;
    if (!target) return;
    Vector3 now = target->transform().position();
    float heading = target->transform().eulerAngles().y;
    // A quick turn (the stick pulled round) is not a new way to follow: wait until the mouse runs straight.
    if (haveLast_ && dt > 0.0f && std::fabs(Mathf::DeltaAngle(lastHeading_, heading)) / dt > kQuickTurn)
        turningUntil_ = Time::time() + kTurnSettle;
    float share = ForwardShare();
    if (haveLast_ && dt > 0.0f && share > 0.0f && Time::unscaledTime() >= lookUntil_ && Time::time() >= turningUntil_) {
        Vector3 moved = now - lastTargetPos_;
        moved.y = 0.0f;
        float speed = glm::length(moved) / dt;
        if (speed > 1.0f && speed < kMaxFollowSpeed) {
            float delta = Mathf::DeltaAngle(yaw, heading);
            if (std::fabs(delta) < kFollowBehindOnly)
                yaw = std::fmod(yaw + delta * Ease(headingFollow * share, dt), 360.0f);
        }
    }
    lastTargetPos_ = now;
    lastHeading_ = heading;
    haveLast_ = true;
}

float ThirdPersonCamera::ForwardShare() const {
    // The mouse runs relative to the view: a camera swinging after a mouse sent sideways turns the way "sideways"
    // means, and the mouse runs in circles. So the follow is whole only for a stick held straight ahead and fades
    // out by 45 degrees to either side.
    if (!joystick) return 0.0f;
    Vector2 d = joystick->Direction();
    if (glm::length(d) < 0.1f) return 0.0f;
    float off = std::atan2(std::fabs(d.x), d.y) * Mathf::Rad2Deg;
    return Mathf::Clamp01(1.0f - off / kFollowCone);
}

void ThirdPersonCamera::FollowPivot(float dt, bool snap) {
    if (!target) return;
    solids_.Gather({target.get()});
    Vector3 goal = target->transform().position() + Vector3(0.0f, pivotHeight, 0.0f);
    Vector3 at = transform().position();
    float t = snap ? 1.0f : Ease(followSharpness, dt);
    // Door triggers move the mouse far in one frame: follow at once rather than glide through the wall.
    if (Vec3::Distance(at, goal) > 4.0f) t = 1.0f;
    Vector3 pivot = at + (goal - at) * t;
    // The pivot rises from the body and stops under a table top rather than inside it.
    Vector3 body = CameraSight::BodyCentre(*target);
    Vector3 up = pivot - body;
    float length = glm::length(up);
    if (length > 1e-4f) {
        DrawnSolids::Hit hit;
        float small = smallOccluder;
        auto large = [small](const DrawnSolids::Shape& s) { return s.extent() > small; };
        if (solids_.Cast(body, up / length, length, cameraRadius, hit, large))
            pivot = body + up / length * std::max(0.0f, hit.distance - kSurfaceGap);
    }
    transform().SetPosition(pivot);
}

float ThirdPersonCamera::ClearDistance(const Vector3& pivot, float atPitch) const {
    Vector3 back = -(QuaternionEuler(atPitch, yaw, 0.0f) * Vec3::forward);
    float small = smallOccluder;
    auto large = [small](const DrawnSolids::Shape& s) { return s.extent() > small; };
    DrawnSolids::Hit hit;
    if (!solids_.Cast(pivot, back, distance, cameraRadius, hit, large)) return distance;
    return std::max(kMinDistance, hit.distance - kSurfaceGap);
}

float ThirdPersonCamera::SightDistance(const Vector3& pivot, const Vector3& back, float upTo,
                                       const Vector3& body) const {
    // The pivot rides above the mouse, so a table top can lie under the camera's ray yet across its view of the
    // body: come in until the view is clear of everything large (small things fade instead).
    float small = smallOccluder;
    auto largeOpaque = [small](const DrawnSolids::Shape& s) { return s.opaque && s.extent() > small; };
    for (float d = upTo; d > kMinDistance; d -= kSightStep)
        if (solids_.Along(pivot + back * d, body, 0.0f, largeOpaque).empty()) return d;
    return kMinDistance;
}

void ThirdPersonCamera::PlaceCamera(float dt, bool snap) {
    Vector3 pivot = transform().position();
    if (!target) {
        transform().SetRotation(QuaternionEuler(pitch, yaw, 0.0f));
        return;
    }
    // Crowded in, the camera tries other heights: flatter under a low table, steeper over a sofa or a counter,
    // so it can stay back rather than sit on the mouse's rump.
    float bestPitch = pitch;
    float best = ClearDistance(pivot, pitch);
    if (best < distance * 0.6f) {
        for (float p : {pitch * 0.5f, 0.0f, -6.0f, pitch + 18.0f, pitch + 33.0f, kSteepest}) {
            p = std::min(p, kSteepest);
            float d = ClearDistance(pivot, p);
            if (d > best + 0.3f) {
                best = d;
                bestPitch = p;
            }
        }
    }
    // The player's tilt applies at once; only the flattening under a table eases in and out, unless the angle on
    // the way would leave the camera squeezed onto the mouse: then it takes the open angle at once.
    float offset = bestPitch - pitch;
    pitchOffset_ = snap ? offset : pitchOffset_ + (offset - pitchOffset_) * Ease(kPitchEase, dt);
    if (ClearDistance(pivot, pitch + pitchOffset_) < best * 0.5f) pitchOffset_ = offset;
    placedPitch_ = pitch + pitchOffset_;
    Quaternion rotation = QuaternionEuler(placedPitch_, yaw, 0.0f);
    Vector3 back = -(rotation * Vec3::forward);
    Vector3 body = CameraSight::BodyCentre(*target);
    float allowed = SightDistance(pivot, back, ClearDistance(pivot, placedPitch_), body);
    if (snap || allowed <= current_)
        current_ = allowed; // in at once: never a frame inside a wall
    else
        current_ = std::min(allowed, current_ + (allowed - current_) * Ease(pullOut, dt));

    // Small things may not push the camera in, but the camera never sits inside one either: it takes the nearest
    // free place along its ray, stepping past a chair rather than getting stuck in front of it.
    if (solids_.Overlaps(pivot + back * current_, cameraRadius)) {
        float free = kMinDistance;
        for (float step = kSightStep * 0.5f; step < distance; step += kSightStep * 0.5f) {
            float out = current_ + step, in = current_ - step;
            if (out <= allowed && !solids_.Overlaps(pivot + back * out, cameraRadius)) {
                free = out;
                break;
            }
            if (in > kMinDistance && !solids_.Overlaps(pivot + back * in, cameraRadius)) {
                free = in;
                break;
            }
        }
        current_ = free;
    }

    transform().SetRotation(rotation);
    Vector3 eye = pivot + back * current_;
    if (cameraObject) {
        cameraObject->transform().localPosition = Vector3(0.0f, 0.0f, -current_);
        // From afar the view centres above the mouse; pulled in close it turns down onto the body, which would
        // otherwise drop out of the bottom of the picture.
        float closeness = Mathf::Clamp01(1.0f - current_ / std::max(distance, 0.01f));
        Vector3 aim = pivot + (body - pivot) * closeness;
        cameraObject->transform().localRotation = QuaternionIdentity();
        if (Vec3::Distance(aim, eye) > 0.05f) cameraObject->transform().LookAt(aim);
    }
    FadeOccluders(eye, body);
    UpdateSight(eye);
}

void ThirdPersonCamera::FadeOccluders(const Vector3& eye, const Vector3& body) {
    float small = smallOccluder;
    auto isSmall = [small](const DrawnSolids::Shape& s) { return s.extent() <= small; };
    std::vector<const DrawnSolids::Shape*> between = solids_.Along(eye, body, 0.1f, isSmall);
    std::vector<Faded> keep;
    for (Faded& f : faded_) {
        if (!f.renderer) continue;
        bool still = std::any_of(between.begin(), between.end(),
                                 [&](const DrawnSolids::Shape* s) { return s->renderer == f.renderer.get(); });
        if (still)
            keep.push_back(f);
        else
            f.renderer->material.color.a = f.alpha;
    }
    faded_ = std::move(keep);
    for (const DrawnSolids::Shape* s : between) {
        MeshRenderer* r = s->renderer;
        bool already = std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.get() == r; });
        if (already || r->material.color.a < 0.999f) continue;
        faded_.push_back({Ref<MeshRenderer>(r), r->material.color.a});
        r->material.color.a = fadedAlpha;
    }
    solids_.RefreshOpacity();
}

void ThirdPersonCamera::RestoreFaded() {
    for (Faded& f : faded_)
        if (f.renderer) f.renderer->material.color.a = f.alpha;
    faded_.clear();
}

void ThirdPersonCamera::UpdateSight(const Vector3& eye) {
    const GameObject* blocker = CameraSight::Blocker(solids_, eye, CameraSight::BodyCentre(*target));
    bool hidden = blocker != nullptr;
    std::string by = blocker ? blocker->name : std::string();
    if (hidden != hidden_) {
        Vector3 at = target->transform().position();
        nlohmann::json fields = {{"hidden", hidden}, {"x", at.x}, {"y", at.y}, {"z", at.z}};
        if (hidden) fields["by"] = by;
        Trace::Emit("sight", fields);
    }
    hidden_ = hidden;
    hiddenBy_ = by;
}
