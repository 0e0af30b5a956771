// The game window: an SDL2 window with an OpenGL 3.3 core context, and its events in plain form.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/ScreenArea.h"
#include "platform/core/WindowEvent.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

struct WindowOptions {
    std::string title = "House Mouse";
    int width = 1280;
    int height = 720;
    // Top-left corner in screen coordinates; centred when not given.
    bool hasPosition = false;
    int x = 0;
    int y = 0;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
    // F11 switches fullscreen inside PollEvents (the key is still reported).
    bool f11TogglesFullscreen = true;
    // A picture (PNG) the window manager shows for the window; none when empty or unreadable.
    std::string iconFile;
};

class Window {
public:
    // Opens the window and its GL context and makes the context current. On failure returns null and puts a
    // message for the player in `error` (what is missing, and the hint to run with --headless). `noDisplay` is
    // set when there is no display at all (SDL fell back to a driver nobody asked for, in SDL_VIDEODRIVER).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error, bool* noDisplay = nullptr);
    // The most recently created window that still exists, or null.
    static Window* Current();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Waits until the previous frame is drawn, then presents this one: at most two frames are in flight, as
    // a software rasteriser would otherwise queue frames (and their memory) without bound.
    void Swap();
    // Every event since the last call, in order.
    std::vector<WindowEvent> PollEvents();

    // Drawable size in pixels (what the renderers and screenshots use).
    int width() const;
    int height() const;
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    // Where the window sits when not full-screen, in screen coordinates (kept while full-screen).
    ScreenArea windowedArea() const;
    // The usable area of every display, the primary first; empty when the video driver names none.
    static std::vector<ScreenArea> DisplayAreas();
    void SetTitle(const std::string& title);
    bool SetVsync(bool on);
    // Whether the driver took the last SetVsync(true) (a driver may take it and still not wait).
    bool vsync() const { return vsync_; }
    // The display's refresh in Hz, 0 when it does not say.
    int refreshRate() const;
    // Pixels per density-independent unit of the display the window is on: its DPI over 96 (1 when the
    // driver reports none, as the offscreen one does).
    float displayScale() const;
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }

private:
    struct Token {};

public:
    explicit Window(Token) {}

private:
    Vector2 ToDrawable(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void RememberWindowedArea();

    bool fullscreen_ = false;
    ScreenArea windowed_;
    bool vsync_ = false;
    void* lastFrameFence_ = nullptr; // GL sync object after the last swap
    bool f11Toggles_ = true;
    std::string glVersion_;
    std::string glRenderer_;
};
