#include "level/ThirdPersonCamera.h"

#include "actors/EnemyController.h"
#include "actors/MouseController.h"
#include "level/CameraSight.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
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
#include "state/ControlSettings.h"
#include "state/DisplaySettings.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kSurfaceGap = 0.05f;        // kept between the camera's sphere and what it met
constexpr float kPivotMargin = 0.5f;        // kept round the pivot's rise from the body, besides the radius
constexpr float kSightStep = 0.25f;         // how finely the camera comes in to see round a table top
constexpr float kMaxFollowSpeed = 40.0f;    // faster than this is a door carrying the mouse, not running
constexpr float kFollowBehindOnly = 120.0f; // running toward the camera does not spin it round
constexpr float kQuickTurn = 240.0f;        // degrees per second of the mouse's heading
constexpr float kTurnSettle = 0.3f;         // seconds of game time after a quick turn
// How fast a placement may change when no wall forces it: a step no larger than these per second.
constexpr float kPitchRate = 45.0f;    // degrees
constexpr float kDistanceRate = 10.0f; // metres: more than the mouse runs, so backing up to a wall is no cut
constexpr float kSwingRate = 150.0f;   // degrees of yaw, swinging round to where there is room
constexpr float kFightTurnRate = 200.0f;
constexpr float kUrgentSwingRate = 600.0f; // with no room at all where it looks
constexpr float kRoomWanted = 3.0f;        // less room than this behind the mouse: look round for more
constexpr float kSwingGain = 0.75f;        // a side must offer this much more room to swing to it
constexpr float kCeilingGap = 0.5f;        // the eye stays this far under the walls' top indoors
constexpr float kEnemyGap = 1.2f;          // kept from every drawn part of an enemy
constexpr float kAboveBack = 0.3f;         // in a fight the eye stays this far above the enemy's back
constexpr float kFightSpread = 28.0f;      // degrees between the mouse and the enemy's head seen from the camera
constexpr float kFightPivotShare = 0.35f;  // of the way from the mouse's pivot to the enemy's head
constexpr int kFightSearchFrames = 24;     // how often the fight's side is looked for again (at once when lost)
constexpr float kFightYawStep = 15.0f;     // degrees between the fight's views looked at
constexpr float kFightSeenGain = 8.0f;     // a view that shows the mouse outranks any amount of room
constexpr float kFaceSharpness = 5.0f;     // how fast the fight's framing follows the way to the enemy
constexpr float kFightCutAngle = 20.0f;    // a lost mouse farther round than this is cut to, not panned to
constexpr float kFightReach = 4.0f;        // how much farther back than `distance` a fight may take the camera

constexpr float kFollowCone = 45.0f; // degrees off straight ahead at which the follow has faded out

float Ease(float sharpness, float dt) {
    return 1.0f - std::exp(-sharpness * dt);
}

// The right stick and the look keys, each axis in [-1, 1]: across turns, up raises the view. The stick alone turns
// at the player's sensitivity, its up and down swapped when asked; with a look key held that axis is the key's.
Vector2 LookSteer() {
    using Action = ControlSettings::Action;
    Vector2 keys(0.0f);
    if (ControlSettings::Held(Action::LookRight)) keys.x += 1.0f;
    if (ControlSettings::Held(Action::LookLeft)) keys.x -= 1.0f;
    if (ControlSettings::Held(Action::LookUp)) keys.y += 1.0f;
    if (ControlSettings::Held(Action::LookDown)) keys.y -= 1.0f;
    Vector2 stick(Input::GetAxis("Pad Right X"), Input::GetAxis("Pad Right Y"));
    const auto axis = [](float pushed, float key, float scaled) {
        return key != 0.0f ? Mathf::Clamp(pushed + key, -1.0f, 1.0f) : scaled;
    };
    const float factor = ControlSettings::LookFactor();
    const float upDown = ControlSettings::InvertLookY() ? -factor : factor;
    return Vector2(axis(stick.x, keys.x, stick.x * factor), axis(stick.y, keys.y, stick.y * upDown));
}

// `from` moved toward `to` by the eased share of the way, at most `most`.
float Approach(float from, float to, float share, float most) {
    return from + Mathf::Clamp((to - from) * share, -most, most);
}

float Angle(const Vector3& a, const Vector3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 Back(float atPitch, float atYaw) {
    return -(QuaternionEuler(atPitch, atYaw, 0.0f) * Vec3::forward);
}

// Where a renderer's drawn shape has its centre and how far its top rises above it.
Vector3 DrawnCentre(const MeshRenderer& r) {
    return r.transform().TransformPoint(r.offset);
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
    Steer(0.0f, true);
}

void ThirdPersonCamera::LateUpdate() {
    float dt = Time::deltaTime();
    float before = yaw;
    Look(dt);
    float looked = Mathf::DeltaAngle(before, yaw);
    FollowPivot(dt, false);
    PlaceCamera(dt, false);
    Steer(looked, false);
}

void ThirdPersonCamera::Steer(float looked, bool snap) {
    // The player's own look (and the gentle follow) turns the steering at once; the rig's swings only once the
    // stick is let go or pushed a new way (more than 45 degrees round from where it was).
    Vector2 stick = joystick ? joystick->Direction() : Vector2(0.0f);
    bool held = glm::length(stick) > 0.05f;
    bool sameWay = held && glm::length(steerStick_) > 0.05f &&
                   glm::dot(glm::normalize(stick), glm::normalize(steerStick_)) > std::cos(45.0f * Mathf::Deg2Rad);
    // A cut in a fight shows a new picture: the stick is read in it at once.
    if (snap || !sameWay || fightCut_) {
        steerYaw_ = yaw;
        steerStick_ = stick;
    } else {
        steerYaw_ = std::fmod(steerYaw_ + looked, 360.0f);
    }
    if (steering) steering->transform().SetRotation(QuaternionEuler(0.0f, steerYaw_, 0.0f));
}

void ThirdPersonCamera::Look(float dt) {
    // A drag turns by its share of the window's width, so the same swipe turns as far on every screen.
    // A drag or a right-button look at the player's sensitivity, up and down swapped when asked.
    float perPixel = dragTurn / static_cast<float>(std::max(Screen::width(), 1)) * ControlSettings::LookFactor();
    const float perPixelY = ControlSettings::InvertLookY() ? -perPixel : perPixel;
    Vector2 steer = LookSteer();
    float turn = Input::GetAxis("Look Drag X") * perPixel + steer.x * turnRate * dt;
    float tilt = Input::GetAxis("Look Drag Y") * perPixelY + steer.y * tiltRate * dt;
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
    // In a fight the camera circles a point part way toward the enemy's head (last frame's).
    if (enemy_) goal += (enemyHead_ - goal) * kFightPivotShare;
    // Everything the camera may meet this frame lies within its farthest reach of the pivot.
    near_.TakeNear(solids_, goal, distance + (enemy_ ? kFightReach : 0.0f) + 2.5f);
    Vector3 at = transform().position();
    float t = snap ? 1.0f : Ease(followSharpness, dt);
    // Door triggers move the mouse far in one frame: follow at once rather than glide through the wall.
    if (Vec3::Distance(at, goal) > 4.0f) t = 1.0f;
    Vector3 pivot = at + (goal - at) * t;
    // The pivot rises from the body and stops under a table top rather than inside it, and stays low until the
    // mouse is well out from under one, so the camera behind it can still pass under the top's edge.
    Vector3 body = CameraSight::BodyCentre(*target);
    Vector3 up = pivot - body;
    float length = glm::length(up);
    if (length > 1e-4f) {
        // Enemies move and are framed, never ducked under.
        DrawnSolids::Hit hit;
        float small = smallOccluder;
        auto large = [this, small](const DrawnSolids::Shape& s) { return s.extent() > small && !IsEnemyShape(s); };
        if (near_.Cast(body, up / length, length, cameraRadius, hit, large))
            pivot = body + up / length * std::max(0.0f, hit.distance - kSurfaceGap);
        // Near the edge of a top overhead, the pivot stays as low as under it.
        auto bottom = [](const DrawnSolids::Shape& s) {
            return s.center.y - (std::fabs(s.axis[0].y) * s.half.x + std::fabs(s.axis[1].y) * s.half.y +
                                 std::fabs(s.axis[2].y) * s.half.z);
        };
        float floorY = body.y + cameraRadius;
        auto overhead = [&large, bottom, floorY](const DrawnSolids::Shape& s) {
            return large(s) && bottom(s) > floorY;
        };
        if (near_.Cast(body, up / length, length, cameraRadius + kPivotMargin, hit, overhead))
            pivot.y = std::max(body.y, std::min(pivot.y, bottom(*hit.shape) - cameraRadius - kSurfaceGap));
    }
    transform().SetPosition(pivot);
}

bool ThirdPersonCamera::indoors() const {
    if (indoorsMax == indoorsMin) return false;
    Vector3 p = transform().position();
    return p.x >= indoorsMin.x && p.x <= indoorsMax.x && p.z >= indoorsMin.z && p.z <= indoorsMax.z;
}

void ThirdPersonCamera::FindEnemy() {
    // The nearest enemy within range that chases or strikes; every enemy's parts are kept off the camera.
    const EnemyController* nearest = nullptr;
    float best = fightRange;
    size_t count = 0;
    bool same = true;
    Engine::ForEachActiveComponent<EnemyController>([&](EnemyController& e) {
        if (count >= enemies_.size() || enemies_[count] != &e) same = false;
        ++count;
        if (e.dead() || e.currentState == EnemyStates::Patrolling) return;
        float d = Vec3::Distance(e.transform().position(), target->transform().position());
        if (d < best) {
            best = d;
            nearest = &e;
        }
    });
    // The parts are looked up again only when the set of enemies changed.
    if (!same || count != enemies_.size()) {
        ++partsVersion_;
        enemies_.clear();
        enemyParts_.clear();
        foes_.clear();
        Engine::ForEachActiveComponent<EnemyController>([&](EnemyController& e) {
            enemies_.push_back(&e);
            Foe foe;
            foe.from = enemyParts_.size();
            for (MeshRenderer* r : e.gameObject().GetComponentsInChildren<MeshRenderer>()) {
                enemyParts_.push_back(r);
                if (r->gameObject().name == "Head") foe.head = r;
                if (r->gameObject().name == "Body" && !foe.body) foe.body = r;
            }
            foe.to = enemyParts_.size();
            foes_.push_back(foe);
        });
    }
    enemy_ = Ref<GameObject>();
    fightFrom_ = fightTo_ = 0;
    if (!nearest) return;
    size_t index = std::find(enemies_.begin(), enemies_.end(), nearest) - enemies_.begin();
    if (index >= foes_.size()) return;
    const Foe& foe = foes_[index];
    enemy_ = Ref<GameObject>(&const_cast<EnemyController*>(nearest)->gameObject());
    fightFrom_ = foe.from;
    fightTo_ = foe.to;
    // Its head (a part of that name; else the front of its body) and the top of its back.
    Vector3 centre = foe.body ? DrawnCentre(*foe.body) : enemy_->transform().position();
    Vector3 size = foe.body ? foe.body->size * foe.body->transform().lossyScale() : Vector3(0.0f);
    enemyBack_ = centre.y + size.y * 0.5f;
    enemyHead_ = foe.head ? DrawnCentre(*foe.head) : centre + enemy_->transform().forward() * (size.z * 0.5f);
}

bool ThirdPersonCamera::IsFightShape(const DrawnSolids::Shape& s) const {
    return std::find(enemyParts_.begin() + fightFrom_, enemyParts_.begin() + fightTo_, s.renderer) !=
           enemyParts_.begin() + fightTo_;
}

bool ThirdPersonCamera::IsEnemyShape(const DrawnSolids::Shape& s) const {
    return std::find(enemyParts_.begin(), enemyParts_.end(), s.renderer) != enemyParts_.end();
}

float ThirdPersonCamera::ClearDistance(const Vector3& pivot, float atYaw, float atPitch) const {
    // The same ray is asked for several times a frame (the swing, the pitch, the placement).
    for (const RoomMemo& m : roomMemo_)
        if (m.pivot == pivot && m.yaw == atYaw && m.pitch == atPitch) return m.room;
    float room = CastRoom(pivot, atYaw, atPitch);
    if (roomMemo_.size() < 16) roomMemo_.push_back({pivot, atYaw, atPitch, room});
    return room;
}

float ThirdPersonCamera::CastRoom(const Vector3& pivot, float atYaw, float atPitch) const {
    Vector3 back = Back(atPitch, atYaw);
    float upTo = distance + (enemy_ ? kFightReach : 0.0f);
    if (back.y > 1e-3f) upTo = std::min(upTo, (ceiling_ - pivot.y) / back.y);
    if (upTo <= 0.0f) return 0.0f;
    DrawnSolids::Hit hit;
    if (blocking_.Cast(pivot, back, upTo, cameraRadius, hit)) upTo = hit.distance - kSurfaceGap;
    return std::max(0.0f, upTo);
}

float ThirdPersonCamera::NearestAllowed(const Vector3& pivot, const Vector3& back, const Vector3& body) const {
    // The least distance from the pivot along `back` at which the eye is far enough from the pivot and the body.
    float m = minDistance_;
    Vector3 v = pivot - body;
    float b = glm::dot(v, back);
    float disc = b * b - glm::dot(v, v) + m * m;
    float fromBody = disc > 0.0f ? -b + std::sqrt(disc) : 0.0f;
    return std::max(m, fromBody);
}

bool ThirdPersonCamera::FreeAt(const Vector3& eye, const Vector3& body) const {
    // The placement asks of the same eye up to three times a frame.
    if (freeMemo_.held && freeMemo_.eye == eye && freeMemo_.body == body) return freeMemo_.free;
    freeMemo_ = {true, eye, body, IsFree(eye, body)};
    return freeMemo_.free;
}

bool ThirdPersonCamera::IsFree(const Vector3& eye, const Vector3& body) const {
    if (eye.y > ceiling_ + 1e-3f) return false;
    if (enemy_ && eye.y < enemyBack_ + 0.05f) return false; // never from below the enemy's back
    if (Vec3::Distance(eye, body) < minDistance_ - 1e-3f) return false;
    if (near_.Overlaps(eye, cameraRadius)) return false;
    auto enemy = [this](const DrawnSolids::Shape& s) { return IsEnemyShape(s); };
    return enemyParts_.empty() || !near_.Overlaps(eye, kEnemyGap, enemy);
}

float ThirdPersonCamera::SightDistance(const Vector3& pivot, const Vector3& back, float from, float upTo,
                                       const Vector3& body) const {
    // The pivot rides above the mouse, so a table top can lie under the camera's ray yet across its view of the
    // body: come in until the view is clear of everything large (small things fade instead).
    float small = smallOccluder;
    auto largeOpaque = [this, small](const DrawnSolids::Shape& s) {
        return s.opaque && s.extent() > small && !IsEnemyShape(s);
    };
    for (float d = upTo; d > from; d -= kSightStep)
        if (near_.Along(pivot + back * d, body, 0.0f, largeOpaque).empty()) return d;
    return std::min(from, upTo);
}

float ThirdPersonCamera::FightDistance(const Vector3& pivot, float atYaw, float atPitch, const Vector3& body) const {
    // Far enough back that the mouse and the enemy's head both fit in the middle of the picture.
    Vector3 back = Back(atPitch, atYaw);
    for (float d = distance; d < distance + kFightReach; d += 0.5f) {
        Vector3 eye = pivot + back * d;
        if (Angle(body - eye, enemyHead_ - eye) <= kFightSpread) return d;
    }
    return distance + kFightReach;
}

float ThirdPersonCamera::AboveBack(const Vector3& pivot, float atYaw, float atPitch, float want) const {
    // Steep enough that the eye, as far back as it will be, stays above the enemy's back.
    float chosen = atPitch;
    for (int i = 0; i < 2; ++i) {
        float d = std::max(std::min(ClearDistance(pivot, atYaw, chosen), want), 0.5f);
        float rise = (enemyBack_ + kAboveBack - pivot.y) / d;
        if (rise > 0.0f) chosen = std::max(chosen, std::asin(std::min(rise, 1.0f)) * Mathf::Rad2Deg);
    }
    return std::min(chosen, maxPitch);
}

void ThirdPersonCamera::SearchFight(const Vector3& pivot, float face) {
    auto points = CameraSight::BodyPoints(*target);
    Vector3 body = CameraSight::BodyCentre(*target);
    const float base = std::min(pitch, maxPitch);
    foe_.TakeNear(near_, enemy_->transform().position(), 4.0f,
                  [this](const DrawnSolids::Shape& s) { return IsFightShape(s); });
    FightQuestion q{.blocking = blocking_.version(),
                    .foe = foe_.version(),
                    .enemy = enemy_.get(),
                    .pivot = pivot,
                    .head = enemyHead_,
                    .body = body,
                    .points = points,
                    .face = face,
                    .base = base,
                    .maxPitch = maxPitch,
                    .back = enemyBack_,
                    .ceiling = ceiling_,
                    .distance = distance,
                    .radius = cameraRadius};
    // At rest (the mouse pressed into a corner, the enemy standing by) the views come out the same every time.
    if (!fightAnswered_ || !(q == fightAsked_)) {
        fightViews_.clear();
        // Each view is judged from where the camera would settle for it (raised above the enemy's back, as far back
        // as the fight wants), since that is where its legs or body may stand in the way.
        for (float off = -165.0f; off <= 180.0f; off += kFightYawStep)
            for (float p : {base, base + 14.0f, base + 28.0f, maxPitch}) {
                p = std::min(p, maxPitch);
                float at = face + off;
                float want = FightDistance(pivot, at, p, body);
                float placed = AboveBack(pivot, at, p, want);
                float room = ClearDistance(pivot, at, placed);
                Vector3 eye = pivot + Back(placed, at) * std::min(room, want);
                int seen = 0;
                for (const Vector3& point : points) seen += CameraSight::Blocker(foe_, eye, point) == nullptr;
                fightViews_.push_back({off, p, room, eye, seen});
            }
        fightAsked_ = q;
        fightAnswered_ = true;
    }
    float best = -INFINITY;
    float bestOffset = fightOffset_;
    float bestPitch = fightPitch_;
    fightSees_ = false;
    for (const FightView& v : fightViews_) {
        float score = 2.0f * float(v.seen) + (v.seen >= CameraSight::kSeenAtLeast ? kFightSeenGain : 0.0f) +
                      std::min(v.room, distance) - 0.01f * std::fabs(v.off) -
                      (v.room < minDistance_ || !FreeAt(v.eye, body) ? 20.0f : 0.0f) -
                      0.02f * std::fabs(Mathf::DeltaAngle(v.off, fightOffset_)) - 0.02f * (v.pitch - base);
        if (score > best) {
            best = score;
            bestOffset = v.off;
            bestPitch = v.pitch;
            fightSees_ = v.seen >= CameraSight::kSeenAtLeast;
        }
    }
    fightOffset_ = bestOffset;
    fightPitch_ = bestPitch;
}

float ThirdPersonCamera::ChooseYaw(const Vector3& pivot, float dt, bool snap) {
    // Returns the pitch to try at the chosen yaw. A held look drag keeps the player's heading.
    bool looking = Time::unscaledTime() < lookUntil_;
    Vector3 shift = pivot - lastPivot_;
    shift.y = 0.0f;
    float moved = snap ? 0.0f : glm::length(shift);
    lastPivot_ = pivot;
    // A running mouse brings its own room; swinging under a held stick would bend its path.
    const MouseController* mouse = target->GetComponent<MouseController>();
    bool still = moved < 1.0f * std::max(dt, 1e-4f) && (!mouse || mouse->GetJoyStickValue() < 0.1f);
    float atPitch = snap ? pitch : placedPitch_;
    float goal = yaw, rate = kSwingRate;
    if (enemy_) {
        // The fight seen from the mouse's side: the enemy beyond the mouse, turned to where the mouse shows past
        // the enemy's body and there is room. Looked for a few times a second, and at once when the view is lost.
        Vector3 to = enemy_->transform().position() - target->transform().position();
        // A mouse pressed against the enemy is shoved to and fro every frame: the way to it eases, or the view
        // would shake with it and settle between two framings, neither of which it judged.
        float facing = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
        bool fresh = snap || enemy_.get() != fightWith_;
        if (fresh)
            fightFace_ = facing;
        else
            fightFace_ =
                std::fmod(fightFace_ + Mathf::DeltaAngle(fightFace_, facing) * Ease(kFaceSharpness, dt), 360.0f);
        fightWith_ = enemy_.get();
        const float face = fightFace_;
        if (fresh || --fightSearch_ <= 0 || hidden_ || !placedFree_ ||
            ClearDistance(pivot, face + fightOffset_, atPitch) < minDistance_) {
            fightSearch_ = kFightSearchFrames;
            SearchFight(pivot, face);
        }
        goal = face + fightOffset_;
        rate = kFightTurnRate;
        swinging_ = false;
        if (looking) goal = yaw;
    } else {
        // Flattening under a table counts as room: only a wall or a corner behind makes it swing round.
        // At the player's own pitch: a climb of the moment is not a lack of room.
        const float own = std::min(pitch, maxPitch);
        auto roomAt = [&](float y) {
            return std::max(ClearDistance(pivot, y, own), ClearDistance(pivot, y, std::min(own, 0.0f)));
        };
        float room = roomAt(yaw);
        // Urgent only when no height at all leaves room where it looks (climbing over a table top does).
        bool urgent =
            (room < minDistance_ + 0.3f &&
             std::max(ClearDistance(pivot, yaw, std::min(atPitch + 14.0f, maxPitch)),
                      ClearDistance(pivot, yaw, std::min(atPitch + 28.0f, maxPitch))) < minDistance_ + 0.3f) ||
            ClearDistance(pivot, yaw, atPitch) < minDistance_; // squeezed where it is now
        if (swinging_ && looking && !urgent) swinging_ = false;
        if (!swinging_ && room < std::min(distance, kRoomWanted) && (snap || urgent || (still && !looking))) {
            float bestScore = room + kSwingGain;
            for (float off = 30.0f; off <= 180.0f; off += 30.0f)
                for (float side : {1.0f, -1.0f}) {
                    if (off == 180.0f && side < 0.0f) continue;
                    float score = roomAt(yaw + side * off) - 0.002f * off;
                    if (score > bestScore) {
                        bestScore = score;
                        swingTo_ = yaw + side * off;
                        swinging_ = true;
                    }
                }
        }
        if (swinging_) goal = swingTo_;
        fightWith_ = nullptr;
    }
    float delta = Mathf::DeltaAngle(yaw, goal);
    float step = snap ? delta : Approach(0.0f, delta, Ease(6.0f, dt), rate * dt);
    // An enemy came at the camera: it leaves for the side found at once rather than stay too near.
    if (enemy_ && !placedFree_ && !snap && std::fabs(delta) > 1.0f) {
        step = delta;
        cut_ = true;
    }
    // Reduced motion: the rig's own swing round to where there is room is a cut, not a pan.
    if (swinging_ && !snap && std::fabs(delta) > 1.0f && DisplaySettings::ReducedMotion()) {
        step = delta;
        cut_ = true;
    }
    // The mouse lost behind the enemy, with a view found that shows it: a cut there, not a pan across the enemy.
    if (enemy_ && hidden_ && fightSees_ && !snap && std::fabs(delta) > kFightCutAngle) {
        step = delta;
        cut_ = true;
        fightCut_ = true;
    }
    // With no room at all where it looks now, the rig cannot wait for the swing: it turns at once.
    auto roomOf = [&](float y) {
        return std::max(ClearDistance(pivot, y, atPitch), ClearDistance(pivot, y, std::min(atPitch, 0.0f)));
    };
    if (!snap && std::fabs(delta) > 1.0f && roomOf(yaw + step) < minDistance_ && roomOf(goal) >= minDistance_) {
        // A quick pan if that finds room on the way, else a cut.
        float quick = Mathf::Clamp(delta, -kUrgentSwingRate * dt, kUrgentSwingRate * dt);
        if (roomOf(yaw + quick) >= minDistance_) {
            step = quick;
        } else {
            step = delta;
            cut_ = true;
        }
    }
    yaw = std::fmod(yaw + step, 360.0f);
    if (std::fabs(delta - step) < 1.0f) swinging_ = false;
    return atPitch;
}

void ThirdPersonCamera::PlaceCamera(float dt, bool snap) {
    Vector3 pivot = transform().position();
    if (!target) {
        transform().SetRotation(QuaternionEuler(pitch, yaw, 0.0f));
        return;
    }
    cut_ = snap;
    fightCut_ = false;
    bool inside = indoors();
    minDistance_ = inside ? minDistanceIndoors : minDistanceOutdoors;
    ceiling_ = inside ? indoorsMax.y - kCeilingGap : INFINITY;
    FindEnemy();
    freeMemo_.held = false; // the enemy, the ceiling and the least distance are this frame's now
    // Enemies block, but the one being fought only keeps its gap at the end: the camera looks past it.
    const BlockingFrom from{near_.version(), partsVersion_, fightFrom_, fightTo_, smallOccluder};
    if (!(from == blockingFrom_)) {
        float small = smallOccluder;
        blocking_.TakeNear(near_, pivot, INFINITY, [this, small](const DrawnSolids::Shape& s) {
            return IsFightShape(s) ? false : s.extent() > small || IsEnemyShape(s);
        });
        blockingFrom_ = from;
    }
    roomMemo_.clear();
    // Rising out from under a table, the pivot passes the height of its top, where every way back meets the top's
    // edge: it waits at its last height until a way opens.
    if (!snap && pivot.y > placedPivotY_ + 1e-3f) {
        float here = std::max(ClearDistance(pivot, yaw, placedPitch_), ClearDistance(pivot, yaw, maxPitch));
        Vector3 low(pivot.x, placedPivotY_, pivot.z);
        if (here < minDistance_ + 0.3f && ClearDistance(low, yaw, placedPitch_) >= minDistance_ + 0.3f) {
            pivot = low;
            transform().SetPosition(pivot);
        }
    }
    placedPivotY_ = pivot.y;
    Vector3 body = CameraSight::BodyCentre(*target);
    ChooseYaw(pivot, dt, snap);

    // The pitch: the player's, raised above the enemy's back in a fight; crowded in, other heights are tried
    // (flatter under a low table, steeper over a sofa), never steeper than the limit.
    const float base = std::min(pitch, maxPitch);
    float chosen = enemy_ ? std::max(base, std::min(fightPitch_, maxPitch)) : base;
    float want = enemy_ ? FightDistance(pivot, yaw, chosen, body) : distance;
    if (enemy_) chosen = AboveBack(pivot, yaw, chosen, want);
    float bestPitch = chosen;
    float best = ClearDistance(pivot, yaw, chosen);
    if (best < std::min(want, distance) * 0.6f) {
        for (float p : {chosen * 0.5f, 0.0f, -6.0f, chosen + 14.0f, chosen + 28.0f, maxPitch}) {
            p = std::min(p, maxPitch);
            if (enemy_ && p < chosen) continue; // never from below the enemy's back
            float d = ClearDistance(pivot, yaw, p);
            if (d > best + 0.3f) {
                best = d;
                bestPitch = p;
            }
        }
    }
    // The player's tilt applies at once; what the rig adds to it (flatter, steeper, above an enemy) eases in and
    // out, unless the angle on the way would squeeze the camera onto the mouse: then it takes the open angle.
    float offset = bestPitch - base;
    pitchOffset_ = std::min(pitchOffset_, maxPitch - base);
    if (snap || fightCut_) {
        pitchOffset_ = offset;
    } else {
        float eased = Approach(pitchOffset_, offset, Ease(8.0f, dt), kPitchRate * dt);
        float at = std::min(base + eased, maxPitch);
        if (ClearDistance(pivot, yaw, at) < NearestAllowed(pivot, Back(at, yaw), body) &&
            best >= NearestAllowed(pivot, Back(bestPitch, yaw), body)) {
            cut_ = cut_ || std::fabs(offset - pitchOffset_) > kPitchRate * dt;
            eased = offset;
        }
        pitchOffset_ = eased;
    }
    placedPitch_ = std::min(base + pitchOffset_, maxPitch);

    Quaternion rotation = QuaternionEuler(placedPitch_, yaw, 0.0f);
    Vector3 back = -(rotation * Vec3::forward);
    float least = NearestAllowed(pivot, back, body);
    float room = ClearDistance(pivot, yaw, placedPitch_);
    float forced = std::max(std::min(room, SightDistance(pivot, back, least, std::min(room, want), body)), 0.0f);
    float goal = std::min(want, forced);
    const float previous = current_;
    if (snap || fightCut_) {
        current_ = goal;
    } else if (current_ > forced) {
        // In at once: never a frame inside a wall or behind what would cut the view.
        cut_ = cut_ || current_ - forced > kDistanceRate * dt;
        current_ = forced;
    } else {
        current_ = Approach(current_, goal, Ease(pullOut, dt), kDistanceRate * dt);
    }

    // Small things may not push the camera in, but the camera never sits inside one, nor near an enemy: it takes
    // the nearest free place along its ray, stepping past a chair rather than getting stuck in front of it.
    if (!FreeAt(pivot + back * current_, body)) {
        float start = current_;
        float limit = std::max(room, start);
        float before = previous;
        for (float step = kSightStep; step < distance + kFightReach; step += kSightStep) {
            float out = start + step, in = start - step;
            if (out <= limit && FreeAt(pivot + back * out, body)) {
                current_ = out;
                break;
            }
            if (in >= least && FreeAt(pivot + back * in, body)) {
                current_ = in;
                break;
            }
        }
        cut_ = cut_ || std::fabs(current_ - before) > kDistanceRate * dt + 1e-4f;
    }
    // Pressed by an enemy with no free place on this ray: up to the steepest view over it.
    if (enemy_ && !FreeAt(pivot + back * current_, body) && placedPitch_ < maxPitch) {
        Vector3 steep = Back(maxPitch, yaw);
        for (float d = std::min(ClearDistance(pivot, yaw, maxPitch), want); d >= minDistance_; d -= kSightStep)
            if (FreeAt(pivot + steep * d, body)) {
                placedPitch_ = maxPitch;
                pitchOffset_ = maxPitch - base;
                rotation = QuaternionEuler(placedPitch_, yaw, 0.0f);
                back = steep;
                current_ = d;
                cut_ = true;
                break;
            }
    }

    transform().SetRotation(rotation);
    Vector3 eye = pivot + back * current_;
    placedFree_ = FreeAt(eye, body);
    Quaternion view = rotation;
    if (cameraObject) {
        cameraObject->transform().localPosition = Vector3(0.0f, 0.0f, -current_);
        Vector3 aimGoal;
        if (enemy_) {
            // Both in the middle of the picture: the view runs between the mouse and the enemy's head.
            Vector3 a = Vec3::Normalized(body - eye), b = Vec3::Normalized(enemyHead_ - eye);
            aimGoal = eye + Vec3::Normalized(a + b) * Vec3::Distance(eye, body);
        } else {
            // From afar the view centres above the mouse; pulled in close it turns down onto the body, which would
            // otherwise drop out of the bottom of the picture.
            float closeness = Mathf::Clamp01(1.0f - current_ / std::max(distance, 0.01f));
            aimGoal = pivot + (body - pivot) * closeness;
        }
        // The aim glides with the mouse's frame (relative to the pivot), so only changes of framing ease.
        if (snap || !haveAim_)
            aim_ = aimGoal - pivot;
        else
            aim_ += (aimGoal - pivot - aim_) * Ease(10.0f, dt);
        haveAim_ = true;
        Vector3 aim = pivot + aim_;
        cameraObject->transform().localRotation = QuaternionIdentity();
        if (Vec3::Distance(aim, eye) > 0.05f) cameraObject->transform().LookAt(aim);
        view = cameraObject->transform().rotation();
    }
    FadeOccluders(eye, body);
    UpdateSight(eye, view, body);
}

void ThirdPersonCamera::FadeOccluders(const Vector3& eye, const Vector3& body) {
    // The enemy being fought never fades: it is what the player must watch.
    float small = smallOccluder;
    auto isSmall = [this, small](const DrawnSolids::Shape& s) { return s.extent() <= small && !IsFightShape(s); };
    std::vector<const DrawnSolids::Shape*> between = near_.Along(eye, body, 0.1f, isSmall);
    std::vector<Faded> keep;
    bool changed = false;
    for (Faded& f : faded_) {
        if (!f.renderer) continue;
        bool still = std::any_of(between.begin(), between.end(),
                                 [&](const DrawnSolids::Shape* s) { return s->renderer == f.renderer.get(); });
        if (still) {
            keep.push_back(f);
        } else {
            f.renderer->material.color.a = f.alpha;
            changed = true;
        }
    }
    faded_ = std::move(keep);
    for (const DrawnSolids::Shape* s : between) {
        MeshRenderer* r = s->renderer;
        bool already = std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.get() == r; });
        if (already || r->material.color.a < 0.999f) continue;
        faded_.push_back({Ref<MeshRenderer>(r), r->material.color.a});
        r->material.color.a = fadedAlpha;
        changed = true;
    }
    // The lists read every material as this frame began; only what was faded or restored since is to be read again.
    if (!changed) return;
    solids_.RefreshOpacity();
    near_.RefreshOpacity();
}

void ThirdPersonCamera::RestoreFaded() {
    for (Faded& f : faded_)
        if (f.renderer) f.renderer->material.color.a = f.alpha;
    faded_.clear();
}

void ThirdPersonCamera::UpdateSight(const Vector3& eye, const Quaternion& view, const Vector3& body) {
    CameraSight::View v;
    v.eye = eye;
    v.rotation = view;
    if (cameraObject)
        if (auto* camera = cameraObject->GetComponent<Camera>()) v.fieldOfView = camera->fieldOfView;
    if (Screen::height() > 0) v.aspect = float(Screen::width()) / float(Screen::height());
    // Looked at again only when the camera, the mouse or something drawn near them moved.
    CameraSight::TakeAround(sightAround_, near_, eye, body);
    SightQuestion q{sightAround_.version(), eye, view, v.fieldOfView, v.aspect, CameraSight::BodyPoints(*target)};
    if (!sightAnswered_ || !(q == sightAsked_)) {
        sightFound_ = CameraSight::SeeAmong(sightAround_, v, q.points);
        sightAsked_ = q;
        sightAnswered_ = true;
    }
    const CameraSight::Sight& sight = sightFound_;
    bool hidden = sight.hidden;
    std::string by = sight.by ? sight.by->name : std::string();
    if (hidden != hidden_) {
        Vector3 at = target->transform().position();
        nlohmann::json fields = {{"hidden", hidden}, {"x", at.x}, {"y", at.y}, {"z", at.z}};
        if (hidden) {
            fields["by"] = by;
            fields["seen"] = sight.seen;
        }
        Trace::Emit("sight", fields);
    }
    hidden_ = hidden;
    hiddenBy_ = by;
}
