#include "platform/app/ScriptRunner.h"

#include "platform/app/PointerDelivery.h"
#include "platform/app/ScriptCommands.h"
#include "platform/app/ScriptParser.h"
#include "platform/app/SessionRecorder.h"
#include "platform/app/StateSnapshot.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {
// Frames past this (five centuries at 60 fps) are as good as forever; clamping keeps the casts and the frame
// arithmetic defined for any finite number a script may hold.
constexpr int64_t kForeverFrames = 1'000'000'000'000'000;

double Num(const std::string& w) {
    double v = 0;
    ScriptParser::ParseNumber(w, v);
    return v;
}

void QueuePointer(PointerEvent::Type type, Vector2 p) {
    PointerEvent e;
    e.type = type;
    e.position = p;
    e.id = 0;
    Input::QueuePointer(e);
    // A drag is recorded as the pointer events it makes, frame by frame.
    if (auto* r = SessionRecorder::Current())
        r->Command({"pointer",
                    type == PointerEvent::Type::Down ? "down"
                    : type == PointerEvent::Type::Up ? "up"
                                                     : "move",
                    SessionRecorder::Number(p.x), SessionRecorder::Number(p.y), "0"});
}

// Only lines the parser accepted reach here, so the words are known to be well formed.
std::string RunAds(const std::vector<std::string>& a) {
    if (a[0] == "viewer") {
        AdPolicy::SetViewer(*AdPolicy::ParseViewer(a[1]));
        return {};
    }
    AdNetwork net = *AdPolicy::ParseNetwork(a[0]);
    if (a[1] == "init") {
        AdPolicy::SetInit(net, a[2] == "ok");
        return {};
    }
    AdFormat format = *AdPolicy::ParseFormat(a[2]);
    size_t i = 3;
    int tier = AdPolicy::kAllTiers;
    if (auto t = AdPolicy::ParseTier(a[i])) {
        tier = *t;
        ++i;
    }
    AdAnswer answer;
    if (a[i] == "yes")
        answer = AdAnswer::Yes();
    else if (a[i] == "no")
        answer = AdAnswer::No();
    else if (a[i] == "never")
        answer = AdAnswer::Never();
    else
        answer = AdAnswer::Yes(static_cast<float>(Num(a[i + 1])));
    AdPolicy::SetFill(net, format, tier, answer);
    return {};
}
} // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, int fps)
    : commands_(std::move(commands)), fps_(fps > 0 ? fps : 60) {
    messages_ = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
}

int64_t ScriptRunner::FramesFor(double seconds) const {
    double frames = std::ceil(seconds * fps_ - 1e-6);
    if (!(frames < static_cast<double>(kForeverFrames))) return kForeverFrames;
    return static_cast<int64_t>(frames);
}

void ScriptRunner::SetDeadline(double seconds) {
    if (windowed_) {
        deadlineTime_ = Time::unscaledTime() + seconds;
    } else {
        deadline_ = Time::frameCount() + FramesFor(seconds);
    }
}

std::optional<std::string> ScriptRunner::TakeScreenshotRequest() {
    return std::exchange(screenshot_, std::nullopt);
}

int ScriptRunner::currentLine() const {
    if (waiting_) return waiting_->line;
    return next_ < commands_.size() ? commands_[next_].line : 0;
}

void ScriptRunner::Error(const ScriptCommand& c, const std::string& text, bool failure) {
    std::string msg = "script line " + std::to_string(c.line) + ": " + text;
    Trace::Emit("error", {{"text", msg}, {"line", c.line}});
    if (failure) {
        ++failures_;
        if (messages_) messages_(msg);
    }
}

void ScriptRunner::ReportUnfinished(const std::string& why) {
    if (finished()) return;
    std::string msg = "script stopped at line " + std::to_string(currentLine()) + ": " + why;
    Trace::Emit("error", {{"text", msg}, {"line", currentLine()}});
    ++failures_;
    if (messages_) messages_(msg);
}

void ScriptRunner::BeforeFrame() {
    while (!quit_) {
        if (wait_ != Wait::None) {
            if (!Poll()) return;
            wait_ = Wait::None;
            waiting_ = nullptr;
            if (recordHeld_) {
                recordHeld_ = false;
                if (auto* r = SessionRecorder::Current()) r->SetHeld(false);
            }
        }
        if (next_ >= commands_.size()) return;
        const ScriptCommand& c = commands_[next_++];
        bool done = Start(c);
        Record(c, !done);
        if (!done) {
            waiting_ = &c;
            return;
        }
    }
}

void ScriptRunner::Record(const ScriptCommand& c, bool waits) {
    auto* r = SessionRecorder::Current();
    if (!r) return;
    const std::string& n = c.name;
    // Waits become the frames they took; the recorder writes steps, the screen and the quit itself; a drag
    // writes its pointer events; a screenshot needs the window.
    if (n == "wait" || n == "frames" || n == "until" || n == "step" || n == "screen" || n == "quit" || n == "drag" ||
        n == "screenshot")
        return;
    std::vector<std::string> words{n};
    words.insert(words.end(), c.args.begin(), c.args.end());
    r->Command(words);
    if (waits) {
        // A game command that waits (autopilot) waits the same frames again when the recording replays.
        recordHeld_ = true;
        r->SetHeld(true);
    }
}

bool ScriptRunner::Poll() {
    int64_t now = Time::frameCount();
    switch (wait_) {
    case Wait::None: return true;
    case Wait::Frames: return now >= untilFrame_;
    case Wait::Seconds: return Time::unscaledTime() >= untilTime_ - 1e-9;
    case Wait::Drag: {
        ++dragDone_;
        float u = static_cast<float>(dragDone_) / static_cast<float>(dragSteps_);
        Vector2 p = dragFrom_ + (dragTo_ - dragFrom_) * u;
        QueuePointer(PointerEvent::Type::Move, p);
        if (dragDone_ >= dragSteps_) {
            QueuePointer(PointerEvent::Type::Up, dragTo_);
            return true;
        }
        return false;
    }
    case Wait::Until: {
        bool done = false;
        try {
            done = predicate_ && predicate_();
        } catch (const std::exception& e) {
            Error(*waiting_, std::string("failed: ") + e.what(), true);
            return true;
        }
        if (done) return true;
        if ((deadline_ && now >= *deadline_) || (deadlineTime_ && Time::unscaledTime() >= *deadlineTime_)) {
            Error(*waiting_, waitWhat_ + " timed out", true);
            return true;
        }
        return false;
    }
    }
    return true;
}

bool ScriptRunner::BeginUntil(const ScriptCommand& c) {
    wait_ = Wait::Until;
    waiting_ = &c;
    if (!Poll()) return false;
    wait_ = Wait::None;
    waiting_ = nullptr;
    return true;
}

bool ScriptRunner::Start(const ScriptCommand& c) {
    const auto& a = c.args;
    const std::string& n = c.name;
    int64_t now = Time::frameCount();
    deadline_.reset();
    deadlineTime_.reset();
    if (n == "wait" && windowed_) {
        untilTime_ = Time::unscaledTime() + Num(a[0]);
        wait_ = Wait::Seconds;
        if (!Poll()) return false;
        wait_ = Wait::None;
        return true;
    }
    if (n == "wait" || n == "frames") {
        int64_t frames = kForeverFrames;
        if (n == "wait") {
            frames = FramesFor(Num(a[0]));
        } else if (long long count = 0; ScriptParser::ParseInt(a[0], count) && count < kForeverFrames) {
            frames = count;
        }
        if (frames <= 0) return true;
        untilFrame_ = now + frames;
        wait_ = Wait::Frames;
        return false;
    }
    if (n == "until") {
        std::string target = a[1];
        if (a[0] == "scene") {
            predicate_ = [target] { return SceneManager::GetActiveScene().name == target; };
        } else {
            predicate_ = [target] { return GameObject::Find(target) != nullptr; };
        }
        waitWhat_ = "until " + a[0] + " " + target;
        if (a.size() == 3) SetDeadline(Num(a[2]));
        return BeginUntil(c);
    }
    if (n == "tap") {
        std::string result = UiInput::TapByName(a[0]);
        Trace::Emit("tap", {{"name", a[0]}, {"result", result}});
        return true;
    }
    if (n == "tapat") {
        Vector2 p(static_cast<float>(Num(a[0])), static_cast<float>(Num(a[1])));
        Graphic* hit = UiInput::RaycastTop(p);
        std::string name = hit ? hit->gameObject().name : "";
        std::string result = UiInput::TapAt(p);
        Trace::Emit("tap", {{"name", name}, {"x", p.x}, {"y", p.y}, {"result", result}});
        return true;
    }
    if (n == "stick") {
        VariableJoystick::SetHeldAll(Vector2(static_cast<float>(Num(a[0])), static_cast<float>(Num(a[1]))));
        return true;
    }
    if (n == "drag") {
        dragFrom_ = Vector2(static_cast<float>(Num(a[0])), static_cast<float>(Num(a[1])));
        dragTo_ = Vector2(static_cast<float>(Num(a[2])), static_cast<float>(Num(a[3])));
        dragSteps_ = std::max<int64_t>(1, FramesFor(a.size() == 5 ? Num(a[4]) : 0.25));
        dragDone_ = 0;
        QueuePointer(PointerEvent::Type::Down, dragFrom_);
        wait_ = Wait::Drag;
        return false;
    }
    if (n == "key") {
        Input::SetKey(a[0], a[1] == "down");
        return true;
    }
    if (n == "pad") {
        if (a[0] == "stick") {
            Gamepad::SetStick(a[1] == "left" ? Gamepad::Stick::Left : Gamepad::Stick::Right,
                              Vector2(static_cast<float>(Num(a[2])), static_cast<float>(Num(a[3]))));
        } else if (a[0] == "connect") {
            Gamepad::Connected();
        } else if (a[0] == "disconnect") {
            Gamepad::Disconnected();
        } else {
            Gamepad::SetButton(a[0], a[1] == "down");
        }
        return true;
    }
    if (n == "call") {
        auto dot = a[0].rfind('.');
        std::string objName = a[0].substr(0, dot), op = a[0].substr(dot + 1);
        std::string arg = a.size() > 1 ? a[1] : "";
        GameObject* go = GameObject::Find(objName);
        if (!go) {
            Error(c, "call: no active object '" + objName + "'", false);
            return true;
        }
        for (auto& comp : go->components()) {
            if (comp->isDestroyed() || !comp->GetType().FindOperation(op)) continue;
            try {
                comp->CallOperation(op, arg);
            } catch (const std::exception& e) {
                Error(c, "call: " + a[0] + " failed: " + e.what(), false);
            }
            return true;
        }
        Error(c, "call: no operation '" + op + "' on '" + objName + "'", false);
        return true;
    }
    if (n == "app") {
        Application::SetAppState(a[0] == "background");
        return true;
    }
    if (n == "quit") {
        quit_ = true;
        Application::Quit();
        return true;
    }
    if (n == "state") {
        Trace::Emit("state", StateSnapshot::Take());
        return true;
    }
    if (n == "expect") {
        auto snap = StateSnapshot::Take();
        ExpectResult r = StateSnapshot::Compare(StateSnapshot::Lookup(snap, a[0]), a[1], a[2]);
        if (!r.ok) {
            std::string why = "expect " + a[0] + " " + a[1] + " " + a[2] + " failed: actual " + r.actual;
            if (!r.problem.empty()) why += " (" + r.problem + ")";
            Error(c, why, true);
        }
        return true;
    }
    if (n == "ads") {
        if (auto e = RunAds(a); !e.empty()) Error(c, e, false);
        return true;
    }
    if (n == "screenshot") {
        if (windowed_) {
            screenshot_ = a[0];
        } else {
            Error(c, "screenshot needs the window (run without --headless)", false);
        }
        return true;
    }
    if (n == "step") {
        step_ = static_cast<float>(Num(a[0]));
        return true;
    }
    if (n == "pointer") {
        PointerEvent e;
        e.type = a[0] == "down" ? PointerEvent::Type::Down
                 : a[0] == "up" ? PointerEvent::Type::Up
                                : PointerEvent::Type::Move;
        e.position = Vector2(static_cast<float>(Num(a[1])), static_cast<float>(Num(a[2])));
        long long id = 0;
        if (a.size() == 4) ScriptParser::ParseInt(a[3], id);
        e.id = static_cast<int>(id);
        PointerDelivery::Deliver(e);
        return true;
    }
    if (n == "screen") {
        long long w = 0, h = 0;
        ScriptParser::ParseInt(a[0], w);
        ScriptParser::ParseInt(a[1], h);
        Screen::SetSize(static_cast<int>(w), static_cast<int>(h));
        return true;
    }
    if (n == "log") {
        std::string text;
        for (auto& w : a) text += (text.empty() ? "" : " ") + w;
        Trace::Emit("log", {{"level", "script"}, {"text", text}});
        return true;
    }
    if (auto* h = ScriptCommands::FindHandler(n); h && *h) {
        ScriptCommandResult r;
        try {
            r = (*h)(a);
        } catch (const std::exception& e) {
            Error(c, n + " failed: " + e.what(), false);
            return true;
        }
        if (!r.error.empty()) Error(c, r.error, false);
        if (!r.until) return true;
        predicate_ = r.until;
        waitWhat_ = n;
        if (r.timeout) SetDeadline(*r.timeout);
        return BeginUntil(c);
    }
    Error(c, "unknown command '" + n + "'", false);
    return true;
}
