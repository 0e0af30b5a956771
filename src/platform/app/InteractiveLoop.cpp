/*
 * Runs the game in a window until something asks to quit or the time limit is reached. Each pass
 * turns window events into input and application state, lets the optional script runner act, steps
 * the engine and the audio by the same time span, draws, saves a requested screenshot and swaps.
 * Failing to create the window or the renderer ends the run before the loop, with a message in
 * `error`.
 */
#include "platform/app/InteractiveLoop.h"

#include "platform/app/AppOptions.h"
#include "platform/app/ScriptRunner.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/services/ads/AdOverlay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

// Raises the first letter of each word and leaves the rest alone, so "left shift" becomes "Left
// Shift". Only a space starts a new word.
std::string InteractiveLoop::KeyName(const std::string& windowKey) {
    std::string out = windowKey;
    bool start = true;
    for (char& c : out) {
        // The cast is needed because toupper is undefined for negative char values.
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

namespace {
void HandleEvent(const WindowEvent& e) {
    switch (e.type) {
    case WindowEvent::Type::Quit: Application::Quit(); break;
    case WindowEvent::Type::Resized: Screen::SetSize(e.width, e.height); break;
    case WindowEvent::Type::Minimized: Application::SetAppState(true); break;
    case WindowEvent::Type::Restored: Application::SetAppState(false); break;
    case WindowEvent::Type::KeyDown:
        // A held key sends repeats; dropping them leaves one press for each time it goes down.
        if (!e.repeat) Input::SetKey(InteractiveLoop::KeyName(e.key), true);
        break;
    case WindowEvent::Type::KeyUp: Input::SetKey(InteractiveLoop::KeyName(e.key), false); break;
    case WindowEvent::Type::PointerDown:
    case WindowEvent::Type::PointerMove:
    case WindowEvent::Type::PointerUp: {
        // A full-screen ad owns the screen: its close button takes the tap, nothing below sees the pointer.
        if (AdOverlay::IsFullScreenShowing()) {
            // Moves and releases are swallowed as well, so the game gets no part of the gesture.
            if (e.type == WindowEvent::Type::PointerDown) AdOverlay::HandleTap(e.position.x, e.position.y);
            break;
        }
        PointerEvent p;
        p.type = e.type == WindowEvent::Type::PointerDown ? PointerEvent::Type::Down
                 : e.type == WindowEvent::Type::PointerUp ? PointerEvent::Type::Up
                                                          : PointerEvent::Type::Move;
        p.position = e.position;
        p.id = e.pointerId;
        Input::QueuePointer(p);
        break;
    }
    default: break;
    }
}
} // namespace

// `runner` may be null, when no script drives the game. Returns 1 if setup fails and 0 once the
// loop has ended, for whatever reason.
int InteractiveLoop::Run(const AppOptions& options, ScriptRunner* runner, std::string& error) {
    WindowOptions wo;
    auto window = Window::Create(wo, error);
    if (!window) return 1;
    Screen::SetSize(window->width(), window->height());
    std::string renderError;
    // Declared after the window, so it is destroyed before it.
    auto frame = FrameRenderer::Create(renderError);
    if (!frame) {
        error = "the graphics driver rejected the renderer: " + renderError;
        return 1;
    }
    frame->textures().AddSearchPath((std::filesystem::path(Application::assetPath()) / "textures").string());

    if (runner) runner->SetWindowed(true);
    using Clock = std::chrono::steady_clock;
    // Read after the setup, so loading time does not count towards the first frame.
    auto last = Clock::now();
    while (true) {
        // Handled before the step, so input takes effect in the same frame.
        for (const WindowEvent& e : window->PollEvents()) HandleEvent(e);
        auto now = Clock::now();
        // Clamped so a stall (a dragged window, a breakpoint) does not jump the game forward.
        float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1.0f / 1000.0f, 0.1f);
        // Set to the real time, so whatever the clamp cut off is dropped and not made up later: a
        // 2 second stall advances the game by 0.1 seconds.
        last = now;
        if (runner) {
            runner->BeforeFrame();
            // A finished script ends the run, but this frame is still stepped, drawn and swapped
            // before the check below.
            if (runner->finished() && !Application::quitRequested()) Application::Quit();
        }
        Engine::Step(dt);
        Mixer::Advance(dt);
        int w = window->width(), h = window->height();
        if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
        frame->Draw(w, h);
        if (runner)
            if (auto shot = runner->TakeScreenshotRequest()) {
                // Saved between Draw and Swap, so the picture is the frame just drawn.
                bool ok = Screenshot::Save(*window, *shot);
                Trace::Emit("screenshot", {{"path", *shot}, {"ok", ok}});
                if (!ok) Log::Warning("Could not write the screenshot '" + *shot + "'");
            }
        window->Swap();
        if (Application::quitRequested()) break;
        if (options.maxSeconds && Time::unscaledTime() >= *options.maxSeconds) {
            // Tells the runner that its script was cut short; the return value stays 0.
            if (runner) runner->ReportUnfinished("the time limit (--max-seconds) was reached");
            break;
        }
    }
    return 0;
}
