/*
 * Runs one level from the menus to its outcome as a small state machine driven by Update. ToLevel
 * taps through the menus until a round exists, Play decides each frame what to press or where to
 * steer, and Report lingers after the outcome before Finish publishes the result. Play returns to
 * ToLevel when the round's handler disappears, so a restarted scene is simply found again.
 * Movement goes through Steer, which asks an invisible navigation agent for a direction, bends it
 * around traps and turns it into a stick position relative to the camera. A single persistent
 * instance, kept in current_, is reused for each run, and Begin resets it.
 */
#include "qa/Autopilot.h"

#include "actors/EnemyController.h"
#include "actors/GoalPointer.h"
#include "actors/LevelGoal.h"
#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/ThirdPersonCamera.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/VariableJoystick.h"
#include "qa/LevelNumber.h"
#include "qa/MenuWalk.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {
constexpr float kAttackReach = 2.3f; // centre to centre: the hit volume reaches the enemy's body
constexpr float kTrapMargin = 0.6f;  // the mouse's radius and a little room
constexpr double kReportWait = 3.0;  // unscaled seconds after the outcome, for the ads it brings
// Upper bound on the wait after the outcome, so an ad that stays up cannot keep the run from
// finishing.
constexpr double kReportMax = 60.0;

bool Active(const std::string& name) {
    return GameObject::Find(name) != nullptr;
}

Vector3 Flat(Vector3 v) {
    return Vector3(v.x, 0.0f, v.z);
}

Vector3 Rotated(Vector3 dir, float degrees) {
    return QuaternionEuler(0.0f, degrees, 0.0f) * dir;
}

// A trap's collider as an oriented box: world centre, inverse rotation and half extents. Keeping
// the inverse lets Inside bring a point into the box's own axes with one multiplication.
struct TrapBox {
    Vector3 center;
    Quaternion inverse;
    Vector3 half;
};

// Reads the traps from the scene on each call, so one that has been switched off stops counting at
// once. Only direct children of "MouseTraps" with a BoxCollider are taken, and a scene without
// that object gives an empty list.
std::vector<TrapBox> Traps() {
    std::vector<TrapBox> out;
    GameObject* traps = GameObject::Find("MouseTraps");
    if (!traps) return out;
    for (auto& t : traps->children()) {
        if (!t->activeInHierarchy()) continue;
        auto* box = t->GetComponent<BoxCollider>();
        if (!box) continue;
        Quaternion rot = t->transform().rotation();
        out.push_back({t->transform().position() + rot * box->center, glm::inverse(rot), box->size * 0.5f});
    }
    return out;
}

// Tests the footprint only: height is ignored, so a point above or below the box still counts as
// inside. The margin widens each side in the box's own axes; a half width of 0.5 with a margin of
// 0.6 catches points up to 1.1 from the centre line.
bool Inside(const TrapBox& t, const Vector3& p, float margin) {
    Vector3 local = t.inverse * (p - t.center);
    return std::fabs(local.x) < t.half.x + margin && std::fabs(local.z) < t.half.z + margin;
}
} // namespace

void Autopilot::DeclareOperations(Operations<Autopilot>& ops) {
    // `call Autopilot.Begin 4` in a script; `until active AutopilotDone` waits for the outcome.
    ops.AddCustom("Begin", [](Autopilot&, const std::string& arg) {
        int n = LevelNumber::Parse(arg);
        if (n < 0) {
            Log::Error("Autopilot: '" + arg + "' is not a level number " + LevelNumber::Range());
            return;
        }
        Begin(n, false);
    });
}

void Autopilot::Install() {
    // The hook runs on each input phase, so this shared flag limits the start-up work to the first
    // one. The lambda holds it by pointer because a by-value capture could not be changed inside a
    // non-mutable lambda.
    auto started = std::make_shared<bool>(false);
    Engine::AddPhaseHook(EnginePhase::Input, [started] {
        if (*started) return;
        *started = true;
        std::string opt = Application::option("autopilot");
        if (opt.empty()) {
            // Idle in a scripted run, so the script can start it by name; a player's run holds none.
            if (ScriptRunner::Current()) Standby();
            return;
        }
        int n = LevelNumber::Parse(opt);
        if (n < 0) {
            Log::Error("Autopilot: '" + opt + "' is not a level number " + LevelNumber::Range());
            Application::Quit();
            return;
        }
        Begin(n, true);
    });
}

Autopilot& Autopilot::Standby() {
    // An autopilot that still exists is handed back untouched, which makes repeated calls harmless
    // to a run in progress.
    if (auto* a = current_.get()) return *a;
    GameObject& go = GameObject::Create("Autopilot");
    // The run crosses from the menu scenes into the gameplay scene, so the object has to outlive
    // scene loads.
    DontDestroyOnLoad(go);
    GameObject& doneMarker = GameObject::Create("AutopilotDone", &go);
    doneMarker.SetTraced(true);
    // Starts hidden: scripts wait for this marker to become active, and Finish is what shows it.
    doneMarker.SetActive(false);
    auto& a = go.AddComponent<Autopilot>();
    a.level = -1;
    a.done_ = Ref<GameObject>(doneMarker);
    current_ = Ref<Autopilot>(a);
    // The callback looks up current_ each time it is called instead of capturing the instance, so
    // it yields an empty object once the autopilot is gone.
    Snapshot::Register("Autopilot", [] {
        nlohmann::json j = nlohmann::json::object();
        if (auto* ap = current_.get()) {
            const Result& r = ap->result_;
            j = {{"level", ap->level}, {"done", r.finished}, {"won", r.won},   {"seconds", r.gameSeconds},
                 {"health", r.health}, {"ads", r.adsShown},  {"note", r.note}, {"limit", r.limit},
                 {"guided", r.guided}, {"damage", r.damage}};
        }
        return j;
    });
    return a;
}

Autopilot& Autopilot::Begin(int level, bool quitWhenDone) {
    Autopilot& a = Standby();
    a.Hold(Vector2(0.0f));
    // The old probe has to be destroyed before its reference is reset further down, or nothing
    // here could reach it any more.
    if (a.probeObject_) Destroy(*a.probeObject_);
    a.level = level;
    a.quitWhenDone = quitWhenDone;
    a.result_ = Result{};
    a.tally_.Reset();
    a.result_.level = level;
    a.phase_ = Phase::ToLevel;
    a.walk_.Begin(level);
    a.handler_.reset();
    a.probe_.reset();
    a.probeObject_.reset();
    // A goal this far away matches no real one, so the first Approach of the new run computes
    // afresh instead of reusing the last run's spot.
    a.approachFor_ = Vector3(1e9f);
    a.taps_.Clear();
    // Hides the marker left by an earlier outcome; otherwise a script waiting for this run would
    // be released immediately.
    if (a.done_) a.done_->SetActive(false);
    Log::Info("Autopilot: playing level " + std::to_string(level));
    return a;
}

std::string Autopilot::Describe(const Result& r) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << "level=" << r.level << " won=" << (r.won ? 1 : 0) << " seconds=" << r.gameSeconds << " health=" << r.health
      << " ads=" << r.adsShown << " hidden=" << r.hiddenPercent();
    // From here on fractions are dropped: 61.2 seconds of a 150 second limit is 40.8 percent and
    // prints as share=41. A limit of zero, as when play never began, prints a share of 0 instead
    // of dividing by it.
    s.precision(0);
    s << " limit=" << r.limit << " share=" << (r.limit > 0.0 ? 100.0 * r.gameSeconds / r.limit : 0.0)
      << " guided=" << r.guided << " damage=" << r.damage;
    if (!r.note.empty()) s << " note=" << r.note;
    return s.str();
}

// Prefers the camera the mouse's own controller refers to, then the "PlayerCam" object, and falls
// back to a yaw of 0 when neither exists.
float Autopilot::SteerYaw(const GameObject& mouse) {
    auto* controller = mouse.GetComponent<MouseController>();
    if (controller && controller->Cam) return controller->Cam->transform().eulerAngles().y;
    GameObject* cam = GameObject::Find("PlayerCam");
    return cam ? cam->transform().eulerAngles().y : 0.0f;
}

bool Autopilot::StickToward(const Vector3& goal) {
    auto* gp = GamePlayHandler::instance.get();
    GameObject* mouse = gp ? gp->Player.get() : nullptr;
    // A missing or inactive mouse is reported as arrival, so a caller polling for true stops
    // waiting.
    if (!mouse || !mouse->activeInHierarchy()) {
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        return true;
    }
    Vector3 d = Flat(goal - mouse->transform().position());
    if (glm::length(d) < 0.5f) {
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        return true;
    }
    // Takes the world heading minus the camera's yaw. With the goal along +x the heading is 90
    // degrees: at camera yaw 90 the stick is (0, 1), straight ahead, and at yaw 0 it is (1, 0),
    // fully right.
    float rel = (std::atan2(d.x, d.z) * Mathf::Rad2Deg - SteerYaw(*mouse)) * Mathf::Deg2Rad;
    VariableJoystick::SetHeldAll(Vector2(std::sin(rel), std::cos(rel)));
    return false;
}

void Autopilot::OnDestroy() {
    // The held stick applies to all joysticks, so an instance that is not the current one must
    // leave it alone.
    if (current_.get() == this) VariableJoystick::SetHeldAll(Vector2(0.0f));
}

void Autopilot::Hold(Vector2 stick) {
    VariableJoystick::SetHeldAll(stick);
}

bool Autopilot::Tap(const std::string& name) {
    return taps_.Tap(name);
}

void Autopilot::Measure(GameObject& mouse) {
    tally_.Track(mouse.GetComponent<MouseController>());
    result_.damage = tally_.damage();
    auto* goal = LevelGoal::instance.get();
    // Frames without a goal count neither for nor against guidance, which keeps the percentage
    // about moments when there was something to point at.
    if (!goal || !goal->target) return;
    ++goalFrames_;
    if (GoalPointer::GuidesToward(*goal->target)) ++guidedFrames_;
}

void Autopilot::CountAds() {
    bool showing = AdOverlay::IsFullScreenShowing();
    // Counts the change from no ad to ad, not the frames it lasts. Two ads with no ad-free frame
    // between them therefore count as one.
    if (showing && !adShowing_) ++result_.adsShown;
    adShowing_ = showing;
}

void Autopilot::CountSight(GameObject& mouse) {
    // Paused frames and panels are not play.
    if (Time::timeScale() < 0.5f) return;
    GameObject* rig = GameObject::Find("PlayerCam");
    auto* cam = rig ? rig->GetComponent<ThirdPersonCamera>() : nullptr;
    // Frames where the play camera is off or follows something else are left out of both counters,
    // so they do not dilute the hidden percentage.
    if (!cam || !cam->isActiveAndEnabled() || cam->target.get() != &mouse) return;
    ++result_.playFrames;
    if (cam->mouseHidden()) ++result_.hiddenFrames;
}

void Autopilot::Update() {
    if (level < 0 || result_.finished) return;
    // Runs before the phase step because both the menu walk and Report read adShowing_ and need
    // this frame's value.
    CountAds();
    switch (phase_) {
    case Phase::ToLevel: ToLevel(); break;
    case Phase::Playing: Play(); break;
    case Phase::Reporting: Report(); break;
    }
}

void Autopilot::ToLevel() {
    switch (walk_.Update(taps_, adShowing_)) {
    case MenuWalk::Step::Walking: return;
    case MenuWalk::Step::Locked:
        // A locked level ends the run directly, without the Reporting wait, and the note tells
        // this apart from a lost round.
        result_.note = "locked";
        Finish();
        return;
    case MenuWalk::Step::Round: break;
    }
    // This reference is how Play notices that the round's scene has been unloaded, which sends it
    // back here.
    handler_ = Ref<Component>(walk_.round());
    phase_ = Phase::Playing;
    tally_.NewRound();
    sprintPressed_ = false;
    videoTapped_ = false;
    GameObject& probe = GameObject::Create("AutopilotProbe");
    auto& agent = probe.AddComponent<NavMeshAgent>();
    // The agent only plans. It must not move or turn its own object, since Steer warps it to the
    // mouse's feet each time and reads nothing but its velocity, destination and remaining
    // distance.
    agent.updatePosition = false;
    agent.updateRotation = false;
    agent.acceleration = 0.0f;
    agent.autoBraking = false;
    agent.radius = 0.35f;
    agent.height = 0.7f;
    probeObject_ = Ref<GameObject>(probe);
    probe_ = Ref<NavMeshAgent>(agent);
    probeFresh_ = false;
}

void Autopilot::Play() {
    auto* gp = dynamic_cast<GamePlayHandler*>(handler_.get());
    if (!gp) {
        // The scene went away under us (a restart, the menu): find the level again.
        phase_ = Phase::ToLevel;
        return;
    }
    GameObject* mouse = gp->Player.get();
    auto* mc = mouse ? mouse->GetComponent<MouseController>() : nullptr;
    // Checked before the panel and mouse tests below, because those return early and would hide an
    // outcome. The mouse may already be gone here, in which case health is recorded as 0.
    if (tally_.Ended(mc, result_.won)) {
        result_.gameSeconds = tally_.seconds();
        result_.health = mc ? mc->Health : 0;
        result_.damage = tally_.damage();
        // 450 guided frames out of 600 with a goal give 75. A round that never had a goal scores
        // 100, as no guidance was missed.
        result_.guided = goalFrames_ > 0 ? 100.0 * static_cast<double>(guidedFrames_) / goalFrames_ : 100.0;
        outcomeAt_ = Time::unscaledTime();
        phase_ = Phase::Reporting;
        Hold(Vector2(0.0f));
        return;
    }
    if (Active("WatchVideoPanel")) {
        // Out of time: take the offered video once; decline when it brings nothing.
        Hold(Vector2(0.0f));
        // Unscaled time keeps the 30 second wait running even if the game clock is stopped behind
        // the panel.
        double now = Time::unscaledTime();
        if (!videoTapped_) {
            // The flag is set only when the tap is accepted, so a refused one is retried next
            // frame. It stays set for the round: if the panel is up more than 30 seconds after
            // that tap, the offer is declined.
            if (Tap("WatchVideo")) {
                videoTapped_ = true;
                videoAt_ = now;
            }
        } else if (now - videoAt_ > 30.0) {
            Tap("NoThanks");
        }
        return;
    }
    if (!mouse || !mouse->activeInHierarchy()) {
        Hold(Vector2(0.0f));
        if (Active("SkipCutCam")) Tap("SkipCutCam");
        return;
    }
    // Play time starts with the first frame the mouse is out, not when the scene loads. The
    // position and time stored here give the stuck check in Steer a real starting point, and the
    // guidance counters restart with each round.
    if (!tally_.started()) {
        tally_.Begin(*gp, mc);
        lastPos_ = mouse->transform().position();
        lastPosAt_ = Time::time();
        goalFrames_ = guidedFrames_ = 0;
        result_.limit = tally_.limit();
    }
    CountSight(*mouse);
    Measure(*mouse);
    // A dead mouse is left standing until the tally reports the outcome at the top of this method.
    if (mc && mc->Health <= 0) {
        Hold(Vector2(0.0f));
        return;
    }
    if (sprint && !sprintPressed_ && Tap("SprintBtn")) sprintPressed_ = true;

    // A button that shows is what the mouse came for: stand still and press it.
    for (const char* action : {"FlameBtn", "EatBtn", "PickBtn"}) {
        if (Active(action)) {
            // The frame ends here whether or not the tap is accepted, so the mouse stays beside
            // the item and the tap is tried again next frame. If several buttons show, the order
            // of the list decides.
            Hold(Vector2(0.0f));
            Tap(action);
            return;
        }
    }

    Vector3 p = mouse->transform().position();
    bool stick = Active("Stickbtn");
    bool armed = stick || Active("KnifeBtn");
    EnemyController* foe = nullptr;
    float foeDistance = Mathf::Infinity;
    for (auto* e : FindObjectsOfType<EnemyController>()) {
        if (e->dead()) continue;
        // Measured on the ground plane, so a height difference between mouse and enemy does not
        // count.
        float d = Vec3::Distance(Flat(p), Flat(e->transform().position()));
        if (d < foeDistance) {
            foe = e;
            foeDistance = d;
        }
    }
    // The player follows the guidance: the level's current goal, fighting once the enemy is the goal.
    auto* levelGoal = LevelGoal::instance.get();
    GameObject* goal = levelGoal ? levelGoal->target.get() : nullptr;
    // A door goal takes precedence over fighting, even with a weapon in hand and an enemy close
    // by.
    bool doorFirst = levelGoal && levelGoal->kind == LevelGoal::Kind::Door;
    if (armed && foe && !doorFirst) {
        Fight(*mouse, *foe, foeDistance, stick ? "Stickbtn" : "KnifeBtn");
        return;
    }
    if (goal) {
        Steer(*mouse, LevelGoal::Point(*goal), true);
        return;
    }
    // Nothing left to reach by itself: follow a guide if one walks, else wait.
    if (GameObject* guide = GameObject::Find("DestinationFinderPrefab(Clone)")) {
        // Stops 1.5 units short so the mouse trails the guide instead of pushing into it.
        if (Vec3::Distance(Flat(p), Flat(guide->transform().position())) > 1.5f) {
            Steer(*mouse, guide->transform().position(), true);
            return;
        }
    }
    Hold(Vector2(0.0f));
}

void Autopilot::Fight(GameObject& mouse, EnemyController& foe, float distance, const std::string& weapon) {
    // An enemy gets up to speed at once and follows the mouse's every step, so its strike cannot be stepped out
    // of: the quickest win is to stand and swing at the swing's own pace from the first moment in reach.
    Steer(mouse, foe.transform().position(), distance > 3.0f);
    if (distance < kAttackReach) Tap(weapon);
}

bool Autopilot::Clear(const Vector3& from, const Vector3& to) {
    Vector3 d = Flat(to - from);
    float len = glm::length(d);
    // Points on top of each other have no direction to normalise, so they count as clear.
    if (len < 1e-3f) return true;
    d /= len;
    Vector3 side(d.z, 0.0f, -d.x);
    // Three rays a mouse-width apart, at the height of its body.
    for (float off : {-0.22f, 0.0f, 0.22f}) {
        Vector3 o = from + side * off + Vector3(0.0f, 0.35f, 0.0f);
        if (Physics::Raycast(o, d, len)) return false;
    }
    return true;
}

Vector3 Autopilot::Approach(const Vector3& feet, const Vector3& goal) {
    if (!probe_ || !probe_->isActiveAndEnabled()) return goal;
    // The search below can try 192 spots, each with its own path request, so its answer is kept
    // for 3 seconds of game time while the goal moves less than 0.3 units.
    if (Vec3::Distance(goal, approachFor_) < 0.3f && Time::time() - approachAt_ < 3.0) return approach_;
    approachFor_ = goal;
    approachAt_ = Time::time();
    // The goal itself is the stored answer until a better spot is found, so a failed search also
    // gets cached and steering still has a target.
    approach_ = goal;
    if (!probe_->Warp(feet)) return goal;
    // Accepting the request is not enough: the agent's resulting destination must also lie within
    // 0.8 units of the goal on the ground plane to count as reaching it.
    if (probe_->SetDestination(goal) && Vec3::Distance(Flat(probe_->destination()), Flat(goal)) < 0.8f) return goal;
    // The mesh ends short of the goal (furniture closer than the mesh allows): look round it for a spot on the
    // mesh with a clear line to it, the shortest walk first.
    float bestCost = Mathf::Infinity;
    for (float r : {1.0f, 1.6f, 2.4f, 3.2f, 4.2f, 5.2f}) {
        for (int k = 0; k < 32; ++k) {
            // 32 steps of 11.25 degrees make one full circle around the goal.
            float a = static_cast<float>(k) * 11.25f * Mathf::Deg2Rad;
            Vector3 c = goal + Vector3(std::cos(a) * r, 0.0f, std::sin(a) * r);
            NavMeshHit hit;
            if (!NavMesh::SamplePosition(c, hit, 0.6f)) continue;
            // Drops samples that were pulled more than 0.3 units sideways onto the mesh, since
            // they no longer stand for this point of the ring.
            if (Vec3::Distance(Flat(hit.position), Flat(c)) > 0.3f) continue;
            // The goal is lowered or raised to the spot's own height so that the sight line runs
            // level.
            if (!Clear(hit.position, Vector3(goal.x, hit.position.y, goal.z))) continue;
            if (!probe_->Warp(feet) || !probe_->SetDestination(hit.position)) continue;
            if (Vec3::Distance(Flat(probe_->destination()), Flat(hit.position)) > 0.5f) continue;
            float cost = probe_->remainingDistance() + r;
            if (cost < bestCost) {
                bestCost = cost;
                approach_ = hit.position;
            }
        }
        // Stops at the first ring with a usable spot, so closeness to the goal comes first and the
        // shortest walk decides only among spots on that ring.
        if (bestCost < Mathf::Infinity) break;
    }
    return approach_;
}

void Autopilot::Steer(GameObject& mouse, Vector3 goal, bool allowPath) {
    Vector3 p = mouse.transform().position();
    // Done before planning, so the path, the sight test and the straight approach all aim at the
    // shifted point.
    goal = ClearOfTraps(goal);
    float half = 0.35f;
    if (auto* cc = mouse.GetComponent<CharacterController>()) half = cc->height * 0.5f;
    // The navigation calls need a point on the floor, while the transform is treated as the middle
    // of the body, half its height above.
    Vector3 feet = p - Vector3(0.0f, half, 0.0f);
    Vector3 via = allowPath ? Approach(feet, goal) : goal;
    // Near the spot, or the goal in plain sight close by: straight at it.
    if (Vec3::Distance(Flat(p), Flat(via)) < 0.7f ||
        (Vec3::Distance(Flat(p), Flat(goal)) < 4.0f && Clear(feet, Vector3(goal.x, feet.y, goal.z))))
        via = goal, allowPath = false;
    Vector3 dir = Vec3::Normalized(Flat(via - p));
    // Uses the velocity the agent worked out from the request made on the previous call. It is
    // trusted only if that request succeeded and the target has moved less than 0.5 units since;
    // otherwise the straight direction stands.
    if (allowPath && probe_ && probeFresh_ && Vec3::Distance(via, lastGoal_) < 0.5f) {
        Vector3 v = Flat(probe_->velocity());
        if (glm::length(v) > 0.05f) dir = Vec3::Normalized(v);
    }
    // The path for the next frame, from where the mouse stands now.
    probeFresh_ = false;
    if (allowPath && probe_ && probe_->isActiveAndEnabled()) {
        // The mouse moves by its joystick and not by the agent, so the agent is put back at its
        // feet each frame. This has to come after the velocity was read, as the new request
        // replaces the old path.
        if (probe_->Warp(feet)) probeFresh_ = probe_->SetDestination(via);
        lastGoal_ = via;
    }

    // Pressed against something for a second: step aside for a moment.
    double now = Time::time();
    if (now - lastPosAt_ >= 1.0) {
        // Less than 0.5 units covered since the last sample means stuck. The sidestep lasts 0.6
        // seconds at 100 degrees from the wanted direction, and the side flips each time, so if
        // one side does not help the next attempt tries the other.
        if (Vec3::Distance(Flat(p), Flat(lastPos_)) < 0.5f && now >= sidestepUntil_) {
            sidestepUntil_ = now + 0.6;
            sidestepSign_ = -sidestepSign_;
        }
        lastPos_ = p;
        lastPosAt_ = now;
    }
    if (now < sidestepUntil_) dir = Vec3::Normalized(Rotated(dir, 100.0f * sidestepSign_));
    // Comes last so that a sidestep is checked against the traps as well.
    dir = AvoidTraps(p, dir);
    if (glm::length(dir) < 1e-4f) {
        Hold(Vector2(0.0f));
        return;
    }
    // The stick is read relative to the camera's heading.
    float heading = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
    float rel = (heading - SteerYaw(mouse)) * Mathf::Deg2Rad;
    Hold(Vector2(std::sin(rel), std::cos(rel)));
}

bool Autopilot::InTrap(const Vector3& p, float margin) const {
    for (const TrapBox& t : Traps())
        if (Inside(t, p, margin)) return true;
    return false;
}

Vector3 Autopilot::ClearOfTraps(Vector3 point) const {
    std::vector<TrapBox> traps = Traps();
    for (const TrapBox& t : traps) {
        if (!Inside(t, point, kTrapMargin)) continue;
        // Touch the item from the side away from the trap.
        Vector3 away = Vec3::Normalized(Flat(point - t.center));
        // A point exactly at the trap's centre has no outward direction, so a fixed one is used.
        if (glm::length(away) < 1e-4f) away = Vec3::forward;
        // Moves in steps of 0.1 and gives up after 15, so the point shifts by at most 1.5 units
        // for each trap.
        for (int i = 0; i < 15 && Inside(t, point, kTrapMargin); ++i) point += away * 0.1f;
    }
    return point;
}

Vector3 Autopilot::AvoidTraps(const Vector3& from, Vector3 dir) const {
    std::vector<TrapBox> traps = Traps();
    if (traps.empty()) return dir;
    auto blocked = [&](const Vector3& d) {
        // Samples the next 1.5 units at 0.3 intervals, enough to turn before reaching the trap's
        // margin.
        for (float s : {0.3f, 0.6f, 0.9f, 1.2f, 1.5f})
            for (const TrapBox& t : traps)
                if (Inside(t, from + d * s, kTrapMargin)) return true;
        return false;
    };
    for (const TrapBox& t : traps) {
        // Already too close: straight out first.
        if (Inside(t, from, kTrapMargin * 0.8f)) return Vec3::Normalized(Flat(from - t.center));
    }
    if (!blocked(dir)) return dir;
    auto* self = const_cast<Autopilot*>(this);
    for (int k = 1; k <= 8; ++k) {
        // Fans out in 22.5 degree steps up to a full reversal, trying both sides at each step:
        // 22.5 one way, 22.5 the other, then 45 and so on. The side that worked last goes first,
        // which keeps the mouse from dithering between two equal ways around a trap.
        for (float sign : {avoidSign_, -avoidSign_}) {
            Vector3 c = Rotated(dir, sign * 22.5f * static_cast<float>(k));
            if (!blocked(c)) {
                self->avoidSign_ = sign;
                return c;
            }
        }
    }
    // With every tried direction blocked the original one is kept, so the mouse does not freeze.
    return dir;
}

void Autopilot::Report() {
    double now = Time::unscaledTime();
    // With the outcome at 100 seconds and no ad, this finishes at 103. An ad showing until 110
    // delays it until the ad has gone, and at 160 it finishes even with an ad still up.
    if ((now - outcomeAt_ >= kReportWait && !adShowing_) || now - outcomeAt_ >= kReportMax) Finish();
}

void Autopilot::Finish() {
    // From here Update does nothing until the next Begin, while the result stays readable for
    // scripts and snapshots.
    result_.finished = true;
    Hold(Vector2(0.0f));
    if (probeObject_) Destroy(*probeObject_);
    std::string line = Describe(result_);
    Trace::Emit("autopilot", {{"level", result_.level},
                              {"won", result_.won},
                              {"seconds", result_.gameSeconds},
                              {"health", result_.health},
                              {"ads", result_.adsShown},
                              {"hidden", result_.hiddenPercent()},
                              {"limit", result_.limit},
                              {"guided", result_.guided},
                              {"damage", result_.damage},
                              {"note", result_.note}});
    Log::Info("Autopilot: " + line);
    // Shown only after the result is complete and logged, so whatever waits on the marker finds
    // final figures.
    if (done_) done_->SetActive(true);
    if (quitWhenDone) {
        std::printf("AUTOPILOT %s\n", line.c_str());
        // Flushed before quitting so that a process reading the output gets the line even when
        // stdout is buffered.
        std::fflush(stdout);
        Application::Quit();
    }
}
