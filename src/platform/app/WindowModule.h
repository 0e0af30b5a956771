// The window, the GL renderer, the event pump, the game controllers and the sound device are a module of their
// own, loaded only when a run opens a window or a sound device or draws a picture: a headless run maps none of
// the video, GL and audio libraries they bring. A program that links that code in (tests, benchmarks) uses it
// as linked.
#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <string>
#include <vector>

struct AppOptions;
struct MapPicture;
class ScriptRunner;

// What the module offers; the module and the game are of one build, which `version` and `size` check.
struct WindowModuleApi {
    // Raised whenever this table or the types it passes change.
    static constexpr int kVersion = 1;
    static constexpr const char* kEntry = "hm_window_module_api";

    int version = 0;
    std::size_t size = 0;
    // The window's main loop until the game quits (InteractiveLoop::Run), with the window's icon (none when empty).
    int (*runWindow)(const AppOptions& options, ScriptRunner* runner, const std::string& iconFile,
                     std::string& error) = nullptr;
    // The mixer plays through the sound device, or silence with a warning when there is none.
    void (*openAudioDevice)() = nullptr;
    // TopDownMap's SceneBounds, Render and Probe.
    bool (*mapSceneBounds)(Vector3& lo, Vector3& hi, float cutHeight) = nullptr;
    bool (*renderMap)(const MapPicture& picture, const std::string& path, std::string& error) = nullptr;
    bool (*probeMap)(std::string& error) = nullptr;
};

namespace WindowModule {
// The module's file name and the folders it is looked for in, in order, relative to the executable's own
// folder ("." is that folder). Never the current folder or a library search path.
void SetLocation(std::string fileName, std::vector<std::string> foldersFromExecutable);
// The module's table, loaded on the first call; null with the reason (what was looked for where) in `error`.
const WindowModuleApi* Get(std::string& error);
} // namespace WindowModule
