// The window main loop: SDL events into input, the measured (clamped) frame step, and the 3D and UI passes as
// the frame's Render phase.
#pragma once

#include <string>

struct AppOptions;
struct WindowOptions;
class ScriptRunner;

class InteractiveLoop {
public:
    // Returns 0 when the game quit; 1 (and a message in `error`) when no window could be opened.
    static int Run(const AppOptions& options, ScriptRunner* runner, std::string& error);
    // Window key names ("left shift", "w", "up") as Input names ("Left Shift", "W", "Up").
    static std::string KeyName(const std::string& windowKey);
    // --width, --height and --fullscreen of the command line.
    static WindowOptions WindowOptionsFrom(const AppOptions& options);
    // The picture the window manager shows for the game's window (a PNG; none when empty).
    static void SetWindowIcon(const std::string& file);
    // Whether the command line chose the window's size or full-screen (then this run's window is not remembered).
    static bool WindowChosenOnCommandLine(const AppOptions& options);
};
