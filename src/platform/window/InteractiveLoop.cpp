/*
 * Opens the game's window and steps the engine inside it until something asks the run to end. Run
 * builds the window options, adds the placement stored last time unless the command line chose its
 * own, then hangs two hooks on the engine: one turns window events into input at the start of a
 * frame, the other draws, saves pictures and swaps at its end. The loop around them measures the
 * step, calls Engine::Step and waits for the frame cap. Both hooks hold references to Run's local
 * variables, so they have to be removed before Run returns.
 */
#include "platform/window/InteractiveLoop.h"

#include "platform/app/AppOptions.h"
#include "platform/app/FramePacer.h"
#include "platform/app/PointerDelivery.h"
#include "platform/app/ScriptRunner.h"
#include "platform/app/SessionRecorder.h"
#include "platform/app/StartSceneSkip.h"
#include "platform/app/WindowPlacement.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/KeyNames.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/ScreenMarks.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/window/GamepadDevices.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

std::string InteractiveLoop::KeyName(const std::string& windowKey) {
    return KeyNames::FromWindow(windowKey);
}

namespace {
void HandleEvent(const WindowEvent& e) {
    // The recorder gets the raw event before it is translated, including kinds the switch below
    // passes over.
    if (auto* recorder = SessionRecorder::Current()) recorder->WindowInput(e);
    switch (e.type) {
    case WindowEvent::Type::Quit: Application::Quit(); break;
    case WindowEvent::Type::Resized: Screen::SetSize(e.width, e.height); break;
    // Losing focus or being minimised is the app going to the background (the app-open ad listens for the return).
    case WindowEvent::Type::Minimized:
    case WindowEvent::Type::FocusLost: Application::SetAppState(true); break;
    case WindowEvent::Type::Restored:
    case WindowEvent::Type::FocusGained: Application::SetAppState(false); break;
    case WindowEvent::Type::KeyDown:
        // A held key sends repeated downs; dropping them leaves one press for each time the key
        // goes down.
        if (!e.repeat) Input::SetKey(InteractiveLoop::KeyName(e.key), true);
        break;
    case WindowEvent::Type::KeyUp: Input::SetKey(InteractiveLoop::KeyName(e.key), false); break;
    case WindowEvent::Type::PointerDown:
    case WindowEvent::Type::PointerMove:
    case WindowEvent::Type::PointerUp: {
        PointerEvent p;
        p.type = e.type == WindowEvent::Type::PointerDown ? PointerEvent::Type::Down
                 : e.type == WindowEvent::Type::PointerUp ? PointerEvent::Type::Up
                                                          : PointerEvent::Type::Move;
        p.position = e.position;
        p.id = e.pointerId;
        PointerDelivery::Deliver(p);
        break;
    }
    default: break;
    }
}
// Returns the first value that passes; a bad one is warned about and the search goes on. For "5s"
// strtod stops at the "s", so the end check refuses it.
std::optional<double> NumberOption(const AppOptions& options, const std::string& name) {
    for (auto& [k, v] : options.extra) {
        if (k != name) continue;
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // strtod also accepts "inf" and "nan", which would make the time comparisons in Run
        // meaningless; isfinite keeps them out.
        if (end && *end == '\0' && std::isfinite(d) && d >= 0.0) return d;
        Log::Warning("--" + name + " needs a number of seconds or pixels; '" + v + "' ignored");
    }
    return std::nullopt;
}

// The first match wins. A missing option and one given without text both come back empty, so
// callers cannot tell them apart.
std::string TextOption(const AppOptions& options, const std::string& name) {
    for (auto& [k, v] : options.extra)
        if (k == name) return v;
    return {};
}

// --max-fps N, else the stored setting, else the display's refresh under vsync, else 60; 0 is uncapped.
int FrameCap(const AppOptions& options, const Window& window) {
    std::optional<int> option, stored;
    for (auto& [k, v] : options.extra) {
        if (k != "max-fps") continue;
        // The last --max-fps decides: each one replaces the result before it, even when it does
        // not parse.
        option = FramePacer::ParseCap(v);
        if (!option) Log::Warning("--max-fps needs a whole number from 0 (uncapped) to 1000; '" + v + "' ignored");
    }
    // Read even when the command line gives a cap, so a bad stored value is warned about either
    // way.
    if (PlayerPrefs::HasKey(FramePacer::kPreferenceKey)) {
        std::string v = PlayerPrefs::GetString(FramePacer::kPreferenceKey);
        stored = FramePacer::ParseCap(v);
        if (!stored)
            Log::Warning(std::string("The stored ") + FramePacer::kPreferenceKey +
                         " needs a whole number from 0 to 1000; '" + v + "' ignored");
    }
    return FramePacer::ChooseCap(option, stored, window.vsync(), window.refreshRate());
}

// The first entry with this name decides. A bare flag has an empty value and counts as on; a value
// outside the listed words, such as "0" or "yes", counts as off.
bool FlagOption(const AppOptions& options, const std::string& name) {
    for (auto& [k, v] : options.extra)
        if (k == name) return v.empty() || v == "1" || v == "true" || v == "on";
    return false;
}

// FILE.marks.jsonl beside the picture FILE.png, `height` pixels high.
void WriteMarks(const std::string& picture, int height) {
    const std::string path = ScreenMarks::PathBeside(picture);
    size_t count = 0;
    const bool ok = ScreenMarks::Write(path, height, &count);
    // Emitted on failure too, with ok false, so the trace shows that marks were asked for.
    Trace::Emit("marks", {{"path", path}, {"ok", ok}, {"count", count}});
    if (!ok) Log::Warning("Could not write the screen marks '" + path + "'");
}
} // namespace

namespace {
// --width / --height: whole pixels within [min, max], else a warning and the default size stays.
void SizeOption(const AppOptions& options, const std::string& name, int min, int max, int& size) {
    for (auto& [k, v] : options.extra) {
        if (k != name) continue;
        long long n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The end check refuses "800px", and a number too big for long long comes back as an error
        // in ec. The range is tested before the cast, so narrowing to int loses nothing.
        if (!v.empty() && ec == std::errc() && end == v.data() + v.size() && n >= min && n <= max) {
            size = static_cast<int>(n);
            // Goes on to later entries, so the last valid one wins and a bad one after it leaves
            // that size alone.
            continue;
        }
        Log::Warning("--" + name + " needs a whole number of pixels from " + std::to_string(min) + " to " +
                     std::to_string(max) + "; '" + v + "' ignored, using " + std::to_string(size));
    }
}
} // namespace

namespace {
// Kept outside Run because WindowOptionsFrom reads it; set it before Run, as a later change does
// not reach a window already created.
std::string g_windowIcon;
} // namespace

void InteractiveLoop::SetWindowIcon(const std::string& file) {
    g_windowIcon = file;
}

WindowOptions InteractiveLoop::WindowOptionsFrom(const AppOptions& options) {
    WindowOptions wo;
    wo.iconFile = g_windowIcon;
    SizeOption(options, "width", WindowPlacementStore::kMinWidth, WindowPlacementStore::kMaxWidth, wo.width);
    SizeOption(options, "height", WindowPlacementStore::kMinHeight, WindowPlacementStore::kMaxHeight, wo.height);
    wo.fullscreen = FlagOption(options, "fullscreen");
    return wo;
}

// Looks at the names and not the values: a refused --width still counts as a choice. Run then
// neither loads the stored placement nor saves one at the end.
bool InteractiveLoop::WindowChosenOnCommandLine(const AppOptions& options) {
    for (auto& [k, v] : options.extra)
        if (k == "width" || k == "height" || k == "fullscreen") return true;
    return false;
}

namespace {
// The window the player left last time, fitted to the displays there are now.
void ApplyStoredPlacement(WindowOptions& wo) {
    auto stored = WindowPlacementStore::Load();
    if (!stored) return;
    WindowPlacement p = WindowPlacementStore::Clamp(*stored, Window::DisplayAreas());
    wo.width = p.width;
    wo.height = p.height;
    wo.hasPosition = p.hasPosition;
    wo.x = p.x;
    wo.y = p.y;
    wo.fullscreen = p.fullscreen;
}

void StorePlacement(const Window& window) {
    ScreenArea a = window.windowedArea();
    // Without a usable area nothing is written, and the placement from an earlier run stays.
    if (a.width <= 0 || a.height <= 0) return;
    WindowPlacement p;
    p.x = a.x;
    p.y = a.y;
    p.width = a.width;
    p.height = a.height;
    p.hasPosition = true;
    p.fullscreen = window.fullscreen();
    // A damaged stored value is written over too, so its warning does not come back at the next start.
    std::vector<std::string> refused;
    auto stored = WindowPlacementStore::Load(&refused);
    // Saves only what changed. An empty optional never equals p, so the first run, with nothing
    // stored, saves too.
    if (!refused.empty() || !(stored == p)) WindowPlacementStore::Save(p);
}
} // namespace

int InteractiveLoop::Run(const AppOptions& options, ScriptRunner* runner, std::string& error) {
    WindowOptions wo = WindowOptionsFrom(options);
    const bool remember = !WindowChosenOnCommandLine(options);
    if (remember) ApplyStoredPlacement(wo);
    bool noDisplay = false;
    auto window = Window::Create(wo, error, &noDisplay);
    // 2 tells the caller that there was no display, 1 covers the other failures; `error` was
    // handed to Create for the message.
    if (!window) return noDisplay ? 2 : 1;
    Screen::SetSize(window->width(), window->height());
    Screen::SetScale(window->displayScale());
    std::string renderError;
    auto frame = FrameRenderer::Create(renderError);
    if (!frame) {
        error = "the graphics driver rejected the renderer: " + renderError;
        return 1;
    }
    frame->textures().AddSearchPath((std::filesystem::path(Application::assetPath()) / "textures").string());

    if (runner) runner->SetWindowed(true);
    // The frame's first phase takes what the player did since the last one (Engine.h's Events hooks).
    GamepadDevices::Open();
    const int eventsHook = Engine::AddPhaseHook(
        EnginePhase::Events,
        [&] {
            for (const WindowEvent& e : window->PollEvents()) HandleEvent(e);
        },
        HookOrder::kWindowEvents);
    // --screenshot FILE --screenshot-at S: one picture of the frame at that game time; --quit-after S ends the run.
    std::string shotPath = TextOption(options, "screenshot");
    // Without --screenshot-at the time is 0, so the picture is taken at the first frame.
    double shotAt = NumberOption(options, "screenshot-at").value_or(0.0);
    std::optional<double> quitAfter = NumberOption(options, "quit-after");
    FramePacer pacer(FrameCap(options, *window));
    StartSceneSkip skip(options.startScene, options.fps);
    // Written by the loop before each step and read by the draw hook during it.
    bool skipping = false; // this frame runs undrawn, on the way to the start scene
    // The picture is the frame's last phase, run by Engine::Step (Engine.h says when it waits for the next frame).
    const int drawHook = Engine::AddPhaseHook(EnginePhase::Render, [&] {
        int w = window->width(), h = window->height();
        if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
        // The window may have moved to a display of another density.
        if (const float scale = window->displayScale(); scale != Screen::displayScale()) Screen::SetScale(scale);
        const bool drawn = !skipping;
        if (drawn) frame->Draw(w, h);
        if (runner) {
            const bool marks = runner->screenshotMarks();
            if (auto shot = runner->TakeScreenshotRequest()) {
                // A frame skipped on the way to the start scene has no picture yet, so it is drawn
                // just for the file and not swapped to the window.
                if (!drawn) frame->Draw(w, h);
                bool ok = Screenshot::Save(*window, *shot);
                Trace::Emit("screenshot", {{"path", *shot}, {"ok", ok}});
                if (!ok) Log::Warning("Could not write the screenshot '" + *shot + "'");
                // The marks of the frame just drawn: nothing has moved since.
                if (marks) WriteMarks(*shot, h);
            }
        }
        if (!shotPath.empty() && Time::unscaledTime() >= shotAt) {
            if (!drawn) frame->Draw(w, h);
            bool ok = Screenshot::Save(*window, shotPath);
            Trace::Emit("screenshot", {{"path", shotPath}, {"ok", ok}});
            if (!ok) Log::Warning("Could not write the screenshot '" + shotPath + "'");
            // An empty path switches this block off, which keeps it to one picture even when the
            // save failed.
            shotPath.clear();
        }
        // Comes after both saves, so the pictures are taken while the drawn frame has not yet been
        // swapped away.
        if (drawn) window->Swap();
    });
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (true) {
        auto now = Clock::now();
        // Clamped so a stall (a dragged window, a breakpoint) does not jump the game forward.
        float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1.0f / 1000.0f, 1.0f / 15.0f);
        // Takes the true time and not the clamped one, so what a stall lost is dropped and not
        // paid back over later frames.
        last = now;
        // While the skip lasts, its fixed step replaces the measured one, and the frame is neither
        // drawn nor paced, so the start scene is reached as fast as the machine allows.
        const std::optional<float> skipStep = skip.FixedStep();
        if (skipStep) dt = *skipStep;
        skipping = skipStep.has_value();
        if (runner) {
            // Runs ahead of Step so that what the script does counts in this frame. When it has
            // finished, Quit is only a request: this frame still runs and the loop ends below.
            runner->BeforeFrame();
            if (runner->finished() && !Application::quitRequested()) Application::Quit();
        }
        Engine::Step(dt);
        if (!skipping) pacer.Wait();
        if (quitAfter && Time::unscaledTime() >= *quitAfter && !Application::quitRequested()) Application::Quit();
        // Tested before the time limit, so a run that quits in the very frame the limit is reached
        // is not reported as unfinished.
        if (Application::quitRequested()) break;
        if (options.maxSeconds && Time::unscaledTime() >= *options.maxSeconds) {
            if (runner) runner->ReportUnfinished("the time limit (--max-seconds) was reached");
            break;
        }
    }
    // The hooks use the window, the renderer and the paths above, which are destroyed when Run
    // returns; a later Engine::Step would otherwise call into dead objects.
    Engine::RemovePhaseHook(drawHook);
    Engine::RemovePhaseHook(eventsHook);
    GamepadDevices::Close();
    // Needs the window still open, since its area and full-screen state are read from it.
    if (remember) StorePlacement(*window);
    return 0;
}
