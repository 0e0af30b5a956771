/*
 * Plays a level by itself, from the menus to a reported outcome. Begin sets up the single bot for
 * a run, and Update then moves it through three phases: walking the menus until a round opens,
 * playing that round, and waiting a little after the outcome before Finish reports it. While
 * playing, See turns the scene into an EyeView, the brain turns that into a stick position and a
 * tap, and Play applies both. The held stick is shared joystick state that stays where it was put,
 * so Begin, the outcome and Finish all centre it. If the round disappears, the bot goes back to
 * walking the menus.
 */
#include "qa/EyeBot.h"

#include "actors/EnemyController.h"
#include "actors/GoalPointer.h"
#include "actors/MouseController.h"
#include "actors/WayPoint.h"
#include "level/GamePlayHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"
#include "qa/LevelNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
constexpr double kReportWait = 3.0; // unscaled seconds after the outcome, for the ads it brings
// After this many unscaled seconds the report goes out even with an ad still up, so an ad that
// stays cannot hold the run for good.
constexpr double kReportMax = 60.0;

bool Active(const std::string& name) {
    return GameObject::Find(name) != nullptr;
}

// A route point as the trail record gives it: [x, z] or {x, z}.
std::optional<Vector2> RoutePoint(const nlohmann::json& p) {
    // The types are tested first because get<float> throws on a value that is not a number; a
    // malformed point yields nullopt and See leaves it out.
    if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
        return Vector2(p[0].get<float>(), p[1].get<float>());
    if (p.is_object() && p.contains("x") && p.contains("z") && p["x"].is_number() && p["z"].is_number())
        return Vector2(p["x"].get<float>(), p["z"].get<float>());
    return std::nullopt;
}

// The turn about the screen's normal of a UI element, degrees anticlockwise.
float Roll(const Quaternion& q) {
    // Takes the angle of the turned x axis, from the first column of the rotation matrix. A
    // quarter turn about z (z = w = 0.707) gives atan2(1, 0), which is 90.
    return std::atan2(2.0f * (q.x * q.y + q.w * q.z), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z) * Mathf::Rad2Deg;
}
} // namespace

void EyeBot::DeclareOperations(Operations<EyeBot>& ops) {
    // `call EyeBot.Begin 4` walks level 4 again; `call EyeBot.BeginSprint 4` sprints it.
    for (bool sprint : {false, true}) {
        // The instance passed in is ignored: Begin finds or creates the one bot itself. The false
        // leaves the game running after the outcome.
        ops.AddCustom(sprint ? "BeginSprint" : "Begin", [sprint](EyeBot&, const std::string& arg) {
            int n = LevelNumber::Parse(arg);
            if (n < 0) {
                Log::Error("EyeBot: '" + arg + "' is not a level number " + LevelNumber::Range());
                return;
            }
            Begin(n, sprint, false);
        });
    }
}

void EyeBot::Install() {
    // Held by shared pointer so that the flag outlives this call and copies of the hook share it.
    // The hook stays registered and returns at once after its first run.
    auto started = std::make_shared<bool>(false);
    Engine::AddPhaseHook(EnginePhase::Input, [started] {
        if (*started) return;
        *started = true;
        std::string walk = Application::option("eyebot"), run = Application::option("eyebot-sprint");
        if (walk.empty() && run.empty()) return;
        // With both options given, the sprint one decides the level as well as the pace.
        std::string opt = run.empty() ? walk : run;
        int n = LevelNumber::Parse(opt);
        if (n < 0) {
            Log::Error("EyeBot: '" + opt + "' is not a level number " + LevelNumber::Range());
            // The options ask for an unattended run, so a bad level ends it instead of idling at
            // the menu.
            Application::Quit();
            return;
        }
        Begin(n, !run.empty(), true);
    });
}

// Reuses the living bot if there is one, so a second call restarts it on the new level and drops
// whatever it was doing.
EyeBot& EyeBot::Begin(int level, bool sprint, bool quitWhenDone) {
    EyeBot* bot = current_.get();
    if (!bot) {
        GameObject& go = GameObject::Create("EyeBot");
        DontDestroyOnLoad(go);
        GameObject& doneMarker = GameObject::Create("EyeBotDone", &go);
        doneMarker.SetTraced(true);
        doneMarker.SetActive(false);
        bot = &go.AddComponent<EyeBot>();
        bot->done_ = Ref<GameObject>(doneMarker);
        current_ = Ref<EyeBot>(*bot);
        // Reads current_ when the snapshot is taken instead of capturing the bot, so the record is
        // an empty object once the bot is gone.
        Snapshot::Register("EyeBot", [] {
            nlohmann::json j = nlohmann::json::object();
            if (auto* b = current_.get()) {
                const Result& r = b->result_;
                j = {{"level", r.level}, {"done", r.finished}, {"won", r.won},       {"seconds", r.gameSeconds},
                     {"limit", r.limit}, {"damage", r.damage}, {"health", r.health}, {"sprint", r.sprint},
                     {"stuck", r.stuck}, {"note", r.note}};
            }
            return j;
        });
    }
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    bot->level_ = level;
    bot->quitWhenDone_ = quitWhenDone;
    // Clears `finished` too, which is what lets Update work again after an earlier run.
    bot->result_ = Result{};
    bot->tally_.Reset();
    bot->result_.level = level;
    bot->result_.sprint = sprint;
    bot->phase_ = Phase::ToLevel;
    bot->walk_.Begin(level);
    bot->taps_.Clear();
    bot->handler_.reset();
    std::string seed = Application::option("seed");
    // Without a seed option the seed is 1, so the brain draws the same random sequence on each
    // run. The new brain also forgets the old heading and its count of turn-asides.
    bot->brain_ = EyeBotBrain(seed.empty() ? 1u : static_cast<std::uint32_t>(std::strtoul(seed.c_str(), nullptr, 10)));
    if (bot->done_) bot->done_->SetActive(false);
    Log::Info("EyeBot: playing level " + std::to_string(level) + (sprint ? ", sprinting" : ", walking"));
    return *bot;
}

std::string EyeBot::Describe(const Result& r) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << "level=" << r.level << " won=" << (r.won ? 1 : 0) << " seconds=" << r.gameSeconds;
    s.precision(0);
    // The share is a whole percentage: 61.2 of 150 seconds prints 41. The limit is 0 until play
    // has begun, hence the guard on the division.
    s << " limit=" << r.limit << " share=" << (r.limit > 0.0 ? 100.0 * r.gameSeconds / r.limit : 0.0)
      << " damage=" << r.damage << " health=" << r.health << " sprint=" << (r.sprint ? 1 : 0) << " stuck=" << r.stuck;
    if (!r.note.empty()) s << " note=" << r.note;
    return s.str();
}

EyeView EyeBot::See(GameObject& mouse) {
    EyeView v;
    v.screen = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Vector3 p = mouse.transform().position();
    v.mouse = Vector2(p.x, p.z);
    if (GameObject* rig = GameObject::Find("PlayerCam")) v.cameraYaw = rig->transform().eulerAngles().y;
    Camera* cam = Camera::main();
    auto inView = [&](const Vector3& s) {
        // Depth is tested as well, since a point behind the camera can still project inside the
        // screen rectangle.
        return s.z > 0.0f && s.x >= 0.0f && s.x <= v.screen.x && s.y >= 0.0f && s.y <= v.screen.y;
    };
    if (cam) {
        Vector3 s = cam->WorldToScreenPoint(p);
        if (inView(s)) v.mouseAt = Vector2(s.x, s.y);
    }
    // The trail and the objective, as the HUD's goal record states them (never where the goal stands).
    nlohmann::json goal = Snapshot::Take().value("Goal", nlohmann::json::object());
    v.goalIsEnemy = goal.value("kind", "") == "enemy";
    if (auto route = goal.find("route"); route != goal.end() && route->is_array())
        for (const auto& point : *route)
            if (auto q = RoutePoint(point)) v.route.push_back(*q);
    for (auto* wp : FindObjectsOfType<WayPoint>()) {
        if (!wp->isActiveAndEnabled() || !wp->WayPointf || !wp->WayPointf->gameObject().activeInHierarchy()) continue;
        Vector3 at = wp->WayPointf->screenPosition();
        // The distance is read from the label's text, its leading number. A marker without a label
        // gets a huge distance, so the brain picks it last.
        float metres = wp->Distance ? static_cast<float>(std::atof(wp->Distance->text.c_str())) : 1e9f;
        v.markers.push_back({Vector2(at.x, at.y), metres});
    }
    if (auto* ptr = GoalPointer::instance.get(); ptr && ptr->Pointer && ptr->Pointer->activeInHierarchy()) {
        if (auto* rt = ptr->Pointer->GetComponent<RectTransform>()) {
            Vector3 at = rt->screenPosition();
            v.pointerAt = Vector2(at.x, at.y);
            v.pointerAngle = ptr->Arrow ? Roll(ptr->Arrow->transform().localRotation) : 0.0f;
        }
    }
    // The order is the precedence: the first button found is the one reported, and the brain can
    // press only that one.
    for (const char* action : {"FlameBtn", "EatBtn", "PickBtn"})
        if (Active(action)) {
            v.action = action;
            break;
        }
    for (const char* weapon : {"Stickbtn", "KnifeBtn"})
        if (Active(weapon)) {
            v.weapon = weapon;
            break;
        }
    if (cam) {
        for (auto* e : FindObjectsOfType<EnemyController>()) {
            if (e->dead() || !e->gameObject().activeInHierarchy()) continue;
            Vector3 at = e->transform().position();
            Vector3 s = cam->WorldToScreenPoint(at + Vector3(0.0f, 0.3f, 0.0f));
            if (!inView(s)) continue;
            // The distance is measured on the ground, without height, to match the ranges the
            // brain compares it with.
            v.enemies.push_back({Vector2(s.x, s.y), std::hypot(at.x - p.x, at.z - p.z)});
        }
        auto* gp = GamePlayHandler::instance.get();
        if (gp && gp->MouseTraps && gp->MouseTraps->activeInHierarchy())
            for (const auto& trap : gp->MouseTraps->children()) {
                if (!trap->activeInHierarchy()) continue;
                Vector3 at = trap->transform().position();
                // The projection only decides whether the trap is seen. Its ground position is
                // what goes into the view, because the brain steers round traps in ground
                // coordinates.
                if (inView(cam->WorldToScreenPoint(at))) v.traps.push_back(Vector2(at.x, at.z));
            }
    }
    return v;
}

void EyeBot::OnDestroy() {
    if (current_.get() == this) VariableJoystick::SetHeldAll(Vector2(0.0f));
}

void EyeBot::Update() {
    // Idle before the first Begin and after Finish, until another Begin clears the result.
    if (level_ < 0 || result_.finished) return;
    bool showing = AdOverlay::IsFullScreenShowing();
    adShowing_ = showing;
    switch (phase_) {
    case Phase::ToLevel:
        switch (walk_.Update(taps_, adShowing_)) {
        case MenuWalk::Step::Walking: break;
        case MenuWalk::Step::Locked:
            // A locked level finishes without any play: the result stays not won, with this note
            // to tell it from a loss.
            result_.note = "locked";
            Finish();
            break;
        case MenuWalk::Step::Round:
            handler_ = Ref<Component>(walk_.round());
            phase_ = Phase::Playing;
            tally_.NewRound();
            // Per round, so the sprint button is pressed again if the bot comes back through the
            // menus to a new round.
            sprintPressed_ = false;
            break;
        }
        break;
    case Phase::Playing: Play(); break;
    case Phase::Reporting: {
        double waited = Time::unscaledTime() - outcomeAt_;
        // With no ad the report comes at 3 seconds; with one, on the first later frame without it,
        // or at 60 at the latest. Unscaled time runs on even when the game's own time is stopped.
        if ((waited >= kReportWait && !adShowing_) || waited >= kReportMax) Finish();
        break;
    }
    }
}

void EyeBot::Play() {
    auto* gp = dynamic_cast<GamePlayHandler*>(handler_.get());
    if (!gp) {
        // The handler went away with its round, so find the way to the level again.
        phase_ = Phase::ToLevel;
        return;
    }
    GameObject* mouse = gp->Player.get();
    auto* mc = mouse ? mouse->GetComponent<MouseController>() : nullptr;
    // Asked before the checks on the mouse below, as a round can be over with no controller left;
    // health is then reported as 0.
    if (tally_.Ended(mc, result_.won)) {
        result_.gameSeconds = tally_.seconds();
        result_.health = mc ? mc->Health : 0;
        result_.damage = tally_.damage();
        result_.stuck = brain_.stuck();
        outcomeAt_ = Time::unscaledTime();
        phase_ = Phase::Reporting;
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        return;
    }
    // Out of time: the offered video is not taken, a timeout is a loss.
    if (Active("WatchVideoPanel")) {
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        taps_.Tap("NoThanks");
        return;
    }
    // No mouse in play yet, as in a cutscene. The tally begins further down, so this wait is not
    // counted as play.
    if (!mouse || !mouse->activeInHierarchy()) {
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        if (Active("SkipCutCam")) taps_.Tap("SkipCutCam");
        return;
    }
    double now = Time::time();
    if (!tally_.started()) {
        tally_.Begin(*gp, mc);
        // Due at once, so the first decision falls in this same frame.
        nextLook_ = now;
        result_.limit = tally_.limit();
    }
    // Runs each frame, ahead of the quarter-second gate below, so the damage does not depend on
    // when the bot looks.
    tally_.Track(mc);
    result_.damage = tally_.damage();
    if (mc) {
        if (mc->Health <= 0) {
            // A dead mouse gets no more input; the following frames wait here until the tally
            // reports the end.
            VariableJoystick::SetHeldAll(Vector2(0.0f));
            return;
        }
    }
    // The flag is set only when the tap is taken, so a refused one is tried again next frame.
    if (result_.sprint && !sprintPressed_ && taps_.Tap("SprintBtn")) sprintPressed_ = true;
    if (now < nextLook_) return; // the stick stays where the last look put it
    // Counted from this look, not from when it was due: one due at 10.00 but made at 10.10 puts
    // the next at 10.35, and a slow frame causes no burst of looks.
    nextLook_ = now + kReactEvery;
    EyeView view = See(*mouse);
    EyeDecision d = brain_.Decide(view, now);
    // result_.stuck still holds the count from the previous look, so a higher one means this
    // decision turned aside. The copy at the end readies the test for the next look.
    if (brain_.stuck() > result_.stuck) {
        std::ostringstream at;
        at.setf(std::ios::fixed);
        at.precision(1);
        at << "EyeBot: no headway, turned aside " << brain_.lastTurn() << " degrees at (" << view.mouse.x << ", "
           << view.mouse.y << ")";
        Log::Info(at.str());
    }
    VariableJoystick::SetHeldAll(d.stick);
    if (!d.tap.empty()) taps_.Tap(d.tap);
    result_.stuck = brain_.stuck();
}

void EyeBot::Finish() {
    result_.finished = true;
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    std::string line = Describe(result_);
    Trace::Emit("eyebot", {{"level", result_.level},
                           {"won", result_.won},
                           {"seconds", result_.gameSeconds},
                           {"limit", result_.limit},
                           {"damage", result_.damage},
                           {"health", result_.health},
                           {"sprint", result_.sprint},
                           {"stuck", result_.stuck},
                           {"note", result_.note}});
    Log::Info("EyeBot: " + line);
    if (done_) done_->SetActive(true);
    if (quitWhenDone_) {
        std::printf("EYEBOT %s\n", line.c_str());
        // Flushed before quitting so that a script reading the output through a pipe gets the
        // line.
        std::fflush(stdout);
        Application::Quit();
    }
}
