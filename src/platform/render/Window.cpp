/*
 * Opens an SDL window with an OpenGL 3.3 core context, presents frames and turns SDL events into
 * WindowEvent values. Create does the whole setup in a fixed order (video subsystem, GL
 * attributes, window, context, version check), and the destructor undoes it in reverse. SDL
 * measures the window and the mouse in window units from the top left, while the rest of the
 * program gets drawable pixels counted from the bottom left, so pointer positions are converted on
 * the way out. The last windowed position and size are tracked as events arrive and stay frozen
 * while the window is full-screen.
 */
#include "platform/render/Window.h"

#include "platform/core/CpuCount.h"
#include "platform/core/Screen.h"
#include "platform/render/Bitmap.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Does not own the window. Create sets it as its last step, and the destructor clears it if it
// still points at the window being destroyed.
Window* g_current = nullptr;
constexpr const char* kHeadlessHint = "run with --headless to play without a window";

// Names are SDL's in lower case, such as "left shift" or "f11". The lambda takes an unsigned char
// because std::tolower is undefined for negative values, which bytes above 127 can be in a plain
// char.
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// Mouse buttons get negative ids, which keeps them apart from finger ids. 0 stands for a button
// that PollEvents leaves out.
int MousePointerId(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return -1;
    case SDL_BUTTON_RIGHT: return -2;
    case SDL_BUTTON_MIDDLE: return -3;
    default: return 0;
    }
}

// Mesa's software rasteriser starts a thread per processor of the machine. Past a few, the hand-offs cost more
// than the extra hands save at window sizes (the main menu at 60 fps: 0.9 cores with 15 threads, 0.6 with 4), so
// unless the player chose a count it gets what the affinity mask allows, at most four.
void ChooseRasteriserThreads() {
    constexpr int kMaxRasteriserThreads = 4;
    if (std::getenv("LP_NUM_THREADS")) return;
    // With 16 usable processors this gives 4, with 2 it gives 2. The variable has to be in place
    // before the GL driver loads, so Create calls this before it touches SDL.
    int n = std::min(CpuCount::Usable(), kMaxRasteriserThreads);
    setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}

// A missing icon costs the player nothing but a generic picture in the task bar: no message.
void SetIcon(SDL_Window* window, const std::string& file) {
    Bitmap icon;
    std::string error;
    if (!icon.Load(file, error)) return;
    // The surface borrows the bitmap's pixels instead of copying them, so `icon` has to live until
    // the surface is freed. The pitch is four bytes per pixel, matching RGBA32.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels().data(), icon.width(), icon.height(), 32,
                                                              icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error, bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    ChooseRasteriserThreads();
    // SDL counts these calls, so a success here needs exactly one SDL_QuitSubSystem, whether on a
    // failure path below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: no video device (SDL: ") + SDL_GetError() + "); " + kHeadlessHint;
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing; the game would run unseen for ever.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver named in SDL_VIDEODRIVER is accepted even when it shows nothing; the same driver
    // picked by SDL itself is refused. A variable set to an empty value counts as not set.
    if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display was found (no X11 or Wayland display could be opened and SDL_VIDEODRIVER is not set): "
                "run it in a desktop session or under a virtual one (xvfb-run -a make play), set "
                "SDL_VIDEODRIVER=offscreen to draw without showing anything, or run with --headless";
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    // The attributes must be set before SDL_CreateWindow, because the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // With high DPI allowed, the drawable can have more pixels than the window has units, so the
    // two sizes must not be mixed.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int w = std::max(options.width, 1), h = std::max(options.height, 1);

    // make_unique needs a public constructor; the private Token keeps code outside the class from
    // calling it.
    auto win = std::make_unique<Window>(Token{});
    int x = options.hasPosition ? options.x : SDL_WINDOWPOS_CENTERED;
    int y = options.hasPosition ? options.y : SDL_WINDOWPOS_CENTERED;
    win->window_ = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!win->window_) {
        error = std::string("cannot open a window with OpenGL (SDL: ") + SDL_GetError() + "); " + kHeadlessHint;
        // The destructor shuts the subsystem down only if there is a window, so this path has to
        // do it itself. The later failures leave it to the destructor, which runs as `win` goes
        // out of scope.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!options.iconFile.empty()) SetIcon(win->window_, options.iconFile);
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        error = std::string("OpenGL 3.3 core profile is not available (SDL: ") + SDL_GetError() +
                "); this game needs a GL 3.3 driver; " + kHeadlessHint;
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // epoxy gives the version as ten times major plus minor, so 33 means 3.3 and 46 means 4.6. It
    // asks the current context, hence the MakeCurrent before it. OpenGL ES is refused whatever its
    // version.
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string("OpenGL 3.3 core profile is not available (the driver offers ") + (v ? v : "none") + "); " +
                kHeadlessHint;
        return nullptr;
    }
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    win->glVersion_ = v ? v : "";
    win->glRenderer_ = r ? r : "";
    win->fullscreen_ = options.fullscreen;
    // A window that starts full-screen has no windowed area to read yet, so the requested size
    // stands in, at 0,0 if no position was given. Leaving full-screen later then has something to
    // report.
    if (options.fullscreen)
        win->windowed_ = {options.hasPosition ? options.x : 0, options.hasPosition ? options.y : 0, w, h};
    else
        win->RememberWindowedArea();
    win->f11Toggles_ = options.f11TogglesFullscreen;
    win->SetVsync(options.vsync);
    glViewport(0, 0, win->width(), win->height());
    // Published only now, so Current() does not return a window whose setup failed.
    g_current = win.get();
    return win;
}

Window* Window::Current() {
    return g_current;
}

Window::~Window() {
    if (g_current == this) g_current = nullptr;
    // The fence belongs to the context and the context draws to the window, so they go in this
    // order. The last test uses `window_` just as a sign that the video subsystem was opened.
    if (lastFrameFence_) glDeleteSync(static_cast<GLsync>(lastFrameFence_));
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    // The first call has no fence and goes straight to the swap. The timeout is in nanoseconds, so
    // the wait lasts one second at most; after that the fence is dropped and the frame presented
    // anyway.
    if (auto fence = static_cast<GLsync>(lastFrameFence_)) {
        // Bounded so a lost context cannot hang the loop.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(fence);
        lastFrameFence_ = nullptr;
    }
    SDL_GL_SwapWindow(window_);
    // Placed behind the commands of the frame just presented; the next Swap waits on it.
    lastFrameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

float Window::displayScale() const {
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Zero stands for an unknown density, so a display that cannot be asked gets the default
    // scale.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return Screen::ScaleForDpi(0.0f);
    return Screen::ScaleForDpi(ddpi);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::RememberWindowedArea() {
    // Full-screen, minimised and maximised windows have sizes that are not the ones to go back to,
    // so the last normal area is kept.
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

ScreenArea Window::windowedArea() const {
    return windowed_;
}

std::vector<ScreenArea> Window::DisplayAreas() {
    std::vector<ScreenArea> out;
    // Counted by SDL: asking before a window exists opens and closes the video subsystem just for this.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        // The usable bounds leave out task bars and the like. If they cannot be had, the display's
        // full bounds serve, and a display that gives neither is skipped.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    // Pairs with the call above. An open window holds its own count, so the subsystem stays up for
    // it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
}

void Window::SetFullscreen(bool on) {
    // The area must be read before the switch, as afterwards the window has the display's size.
    // `fullscreen_` changes only if SDL accepts, so a refused switch leaves the state as it was.
    if (on) RememberWindowedArea();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

// Switching off returns whether the driver accepted interval 0. Switching on tries -1, then 1, and
// returns whether either was taken.
bool Window::SetVsync(bool on) {
    if (!on) {
        vsync_ = false;
        return SDL_GL_SetSwapInterval(0) == 0;
    }
    // Adaptive vsync first; plain vsync when the driver has no late swap tearing.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return vsync_;
}

// Scales window units to pixels and turns the y axis over. With an 800x600 window on a 1600x1200
// drawable, the point (100, 50) becomes (200, 1100). A window of size zero uses scale 1 to avoid
// the division.
Vector2 Window::ToDrawable(float windowX, float windowY) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return {windowX * sx, static_cast<float>(dh) - windowY * sy};
}

std::vector<WindowEvent> Window::PollEvents() {
    std::vector<WindowEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
        case SDL_QUIT:
            ev.type = WindowEvent::Type::Quit;
            out.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // A move just updates the remembered area; callers get no event for it.
            case SDL_WINDOWEVENT_MOVED: RememberWindowedArea(); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                RememberWindowedArea();
                ev.type = WindowEvent::Type::Resized;
                // Reports drawable pixels rather than the window units the SDL event carries.
                ev.width = width();
                ev.height = height();
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                ev.type = WindowEvent::Type::FocusLost;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev.type = WindowEvent::Type::FocusGained;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                ev.type = WindowEvent::Type::Minimized;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                ev.type = WindowEvent::Type::Restored;
                out.push_back(ev);
                break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
            ev.key = KeyName(e.key.keysym.sym);
            ev.repeat = e.key.repeat != 0;
            // Key repeats are left out, so holding F11 down switches once instead of flickering.
            if (f11Toggles_ && e.type == SDL_KEYDOWN && !ev.repeat && e.key.keysym.sym == SDLK_F11)
                SetFullscreen(!fullscreen_);
            out.push_back(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events below already carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int id = MousePointerId(e.button.button);
            if (id == 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            ev.type = down ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
            ev.pointerId = id;
            ev.position = ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back(ev);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            ev.type = WindowEvent::Type::PointerMove;
            // Plain motion is reported under the left button's id, whether or not that button is
            // held.
            ev.pointerId = -1;
            ev.position = ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            out.push_back(ev);
            // SDL moves the mouse, not a button: a held right button drags as its own pointer.
            if (e.motion.state & SDL_BUTTON_RMASK) {
                ev.pointerId = MousePointerId(SDL_BUTTON_RIGHT);
                out.push_back(ev);
            }
            break;
        case SDL_MOUSEWHEEL:
            ev.type = WindowEvent::Type::Scroll;
            // Some systems report a reversed wheel and mark it as flipped. Undoing that gives both
            // kinds the same sign: a flipped -1 comes out as 1.
            ev.scroll = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            out.push_back(ev);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            ev.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                      : e.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                               : WindowEvent::Type::PointerMove;
            // Finger ids are arbitrary 64-bit values; keep them non-negative so they never read as a mouse button.
            ev.pointerId = static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0x3fffffff);
            float dw = static_cast<float>(width()), dh = static_cast<float>(height());
            // SDL gives finger positions as fractions from the top left, not in window units, so
            // ToDrawable does not fit here. On a 1600x1200 drawable a touch at (0.25, 0.25)
            // becomes (400, 900).
            ev.position = {e.tfinger.x * dw, (1.0f - e.tfinger.y) * dh};
            out.push_back(ev);
            break;
        }
        default: break;
        }
    }
    return out;
}
