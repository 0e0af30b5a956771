// Entry point of the game binary: options, services, the interactive or headless main loop, the quit lifecycle.
#pragma once

#include "platform/app/OptionTable.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// An option that runs a tool instead of the game, given the option's value; its result is the exit code.
struct AppTool {
    OptionSpec option; // of the tool group
    std::function<int(const std::string& value)> run;
};

struct AppHooks {
    // Registers the game's scenes (and any script commands); the first scene registered opens at launch.
    std::function<void()> registerScenes;
    // With --test-scene, registers the harness's own test scenes instead (the first opens at launch).
    std::function<void()> registerTestScenes;
    // Checks the game's own options once the scenes are registered; false ends the run with exit code 2 and
    // the message (a `--map` where no picture can be drawn).
    std::function<bool(std::string& error)> checkOptions;
    // The game's options (of `gameOptions`) that name a file the run writes (`map`): checked before the run as the
    // recording is (a regular file or a new one, not the script or the trace).
    std::vector<std::string> outputOptions;
    // After the quit lifecycle: false when an output the game's options asked for was not written; the run then
    // exits 2 with the message.
    std::function<bool(std::string& error)> checkOutputs;
    // The asset folders tried, in order, when neither --assets nor HOUSEMOUSE_ASSETS gives one: relative to the
    // binary's own folder (an installed copy: "../share/NAME", wherever the prefix was moved), then `assetDir`
    // (the source tree's assets/, for a build).
    std::string installedAssetDir;
    std::string assetDir;
    // The folder the binary was built in: only a binary still there falls back to `assetDir` (an installed copy
    // never reads a source tree that happens to be on the machine). Empty: any binary does.
    std::string buildDir;
    // The window module's file name, and its folder relative to the binary's own in an installed copy
    // ("../lib/NAME"); a binary still in `buildDir` also finds it beside itself.
    std::string windowModule = "libhousemouse-window.so";
    std::string installedWindowModuleDir;
    // The window's icon: the first of these PNGs that exists (a relative path is from the binary's own folder).
    std::vector<std::string> windowIcons;
    // What the asset folder must hold (paths under it; "audio/" a folder with at least one file): a folder
    // without them is refused at launch (exit 2) rather than played silent or empty.
    std::vector<std::string> requiredAssets;
    // The game's own command-line options, declared with their descriptions as the engine's are, read through
    // Application::option; any other unknown option is refused.
    std::vector<OptionSpec> gameOptions;
    // Options that run a tool instead of the game, each run once the options are checked, before any data
    // folder, window or sound is opened.
    std::vector<AppTool> tools;
};

// Another running instance holds the data folder, or its lock cannot be taken at all.
inline constexpr int kExitFolderInUse = 4;

// Returns the process exit code: 0 fine, 1 no window could be opened (or the window module is missing), 2 bad command
// line / script / trace path / data folder / no display for the window, or an output (the recording, a game's output)
// not written by the end, 3 a failed expectation or timed-out wait, 4 (kExitFolderInUse) the data folder is in use by
// another instance or cannot be locked.
int RunApp(int argc, char** argv, const AppHooks& hooks);
