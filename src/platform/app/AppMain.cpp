#include "platform/app/AppMain.h"

#include "platform/app/AppOptions.h"
#include "platform/app/AssetFolder.h"
#include "platform/app/CrashReport.h"
#include "platform/app/LiveScript.h"
#include "platform/app/LogFile.h"
#include "platform/app/OptionHelp.h"
#include "platform/app/OutputFiles.h"
#include "platform/app/ScriptCommands.h"
#include "platform/app/ScriptParser.h"
#include "platform/app/ScriptRunner.h"
#include "platform/app/SessionRecorder.h"
#include "platform/app/TraceWriter.h"
#include "platform/app/WindowModule.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/BuildInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DataFolderAccess.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// Prints the message and returns exit code 2, so a startup check can end the run with `return
// Fail(...)`.
int Fail(const std::string& message) {
    std::fprintf(stderr, "housemouse: %s\n", message.c_str());
    return 2;
}

bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    // "-" reads standard input to its end, so startup waits here until the writer closes the pipe.
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
        return true;
    }
    // With an error code the file test reports trouble as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "script file '" + path + "' does not exist or is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script file '" + path + "'";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The game's options and its tools', as the parser and the help take them after the engine's.
std::vector<OptionSpec> GameTable(const AppHooks& hooks) {
    std::vector<OptionSpec> table = hooks.gameOptions;
    for (const auto& tool : hooks.tools) table.push_back(tool.option);
    return table;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) error = "cannot write '" + path + "'";
    return static_cast<bool>(out);
}

// The files the run will write where the command line says, by option.
std::vector<OutputFiles::Named> Outputs(const AppOptions& o, const AppHooks& hooks) {
    std::vector<OutputFiles::Named> out;
    if (!o.recordPath.empty()) out.push_back({"--record", o.recordPath});
    for (auto& [k, v] : o.extra)
        for (const auto& name : hooks.outputOptions)
            if (k == name) out.push_back({"--" + k, v});
    return out;
}

// --assets, else HOUSEMOUSE_ASSETS, else the binary's installed folder, else the source tree's.
bool ChooseAssetDir(const AppOptions& o, const AppHooks& hooks, std::string& dir, std::string& error) {
    std::string given = o.assetDir, givenBy = "--assets";
    if (const char* env = std::getenv("HOUSEMOUSE_ASSETS"); given.empty() && env && *env) {
        given = env;
        givenBy = "HOUSEMOUSE_ASSETS";
    }
    std::vector<std::string> candidates;
    const auto exeDir = AssetFolder::ExecutableDir();
    if (!exeDir.empty() && !hooks.installedAssetDir.empty())
        candidates.push_back((exeDir / hooks.installedAssetDir).lexically_normal().string());
    std::error_code ec;
    if (hooks.buildDir.empty() || std::filesystem::equivalent(exeDir, hooks.buildDir, ec))
        candidates.push_back(hooks.assetDir.empty() ? "assets" : hooks.assetDir);
    return AssetFolder::Choose(given, givenBy, candidates, hooks.requiredAssets, dir, error);
}

// The installed folder, and beside the binary while it is still in its build folder (like the source assets).
std::vector<std::string> WindowModuleFolders(const AppHooks& hooks) {
    std::vector<std::string> folders;
    if (!hooks.installedWindowModuleDir.empty()) folders.push_back(hooks.installedWindowModuleDir);
    std::error_code ec;
    if (hooks.buildDir.empty() || std::filesystem::equivalent(AssetFolder::ExecutableDir(), hooks.buildDir, ec))
        folders.push_back(".");
    return folders;
}

std::string WindowIcon(const AppHooks& hooks) {
    const auto exeDir = AssetFolder::ExecutableDir();
    std::error_code ec;
    for (const std::filesystem::path file : hooks.windowIcons) {
        const auto path = file.is_relative() && !exeDir.empty() ? exeDir / file : file;
        if (std::filesystem::is_regular_file(path, ec)) return path.lexically_normal().string();
    }
    return {};
}

std::string AnalyticsUrl(const AppOptions& o) {
    // The command line comes first, and even an empty value given there is returned, so it
    // overrides the environment variable.
    for (auto& [k, v] : o.extra)
        if (k == "analytics-url") return v;
    if (const char* env = std::getenv("HOUSEMOUSE_ANALYTICS_URL"); env && *env) return env;
    return {};
}

// Fixed step as fast as the CPU allows, until the game quits, the script ends or the time limit.
void RunHeadlessLoop(const AppOptions& o, ScriptRunner* runner) {
    const float fixedDt = 1.0f / static_cast<float>(o.fps);
    const int64_t maxFrames = o.maxSeconds ? static_cast<int64_t>(std::ceil(*o.maxSeconds * o.fps - 1e-6)) : -1;
    while (true) {
        if (runner) {
            runner->BeforeFrame();
            if (runner->finished() && !Application::quitRequested()) break;
        }
        if (maxFrames >= 0 && Time::frameCount() >= maxFrames) {
            if (runner) runner->ReportUnfinished("the time limit (--max-seconds) was reached");
            break;
        }
        // A recorded session's `step` lines give each frame the step it was measured with.
        const float dt = runner && runner->frameStep() ? *runner->frameStep() : fixedDt;
        Engine::Step(dt);
        if (Application::quitRequested()) {
            if (runner && !runner->finished() && !runner->quitRequested())
                Log::Warning("The game quit with the script at line " + std::to_string(runner->currentLine()));
            break;
        }
    }
}
std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The trace's first record: what build, options and machine made it, so a trace attached to a bug says so.
nlohmann::json RunRecord(const AppOptions& o, int argc, char** argv) {
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "";
    nlohmann::json platform = {{"kernel", kernel}};
    if (o.headless) {
        platform["video"] = "none";
        platform["audio"] = "none";
    } else {
        // The drivers asked for; SDL picks its default when none is.
        platform["video"] = EnvOr("SDL_VIDEODRIVER", "default");
        platform["audio"] = EnvOr("SDL_AUDIODRIVER", "default");
    }
    platform["gl"] = nullptr;
    return {{"version", BuildInfo::Version()},
            {"commit", BuildInfo::Commit()},
            {"seed", o.seed ? nlohmann::json(*o.seed) : nlohmann::json(nullptr)},
            {"fps", o.fps},
            {"options", std::vector<std::string>(argv + std::min(argc, 1), argv + argc)},
            {"platform", platform}};
}

// The options a replay needs to play the same game, as `# args:` words (a value with spaces cannot be one).
std::vector<std::string> RecordingHeader(const AppOptions& o) {
    static const std::set<std::string> windowOnly = {"width",         "height",     "fullscreen", "screenshot",
                                                     "screenshot-at", "quit-after", "map",        "max-fps"};
    std::vector<std::string> words;
    if (o.seed) words.push_back("--seed=" + std::to_string(*o.seed));
    // The same level records and clips: a session recorded on a designer's assets replays on them.
    if (!o.assetDir.empty()) words.push_back("--assets=" + o.assetDir);
    for (auto& [k, v] : o.prefs) words.push_back("--pref=" + k + "=" + v);
    for (auto& [k, v] : o.extra)
        if (!windowOnly.count(k)) words.push_back("--" + k + "=" + v);
    std::string args;
    std::vector<std::string> header = {"Recorded session: replay with housemouse --headless --script THIS_FILE "
                                       "and the same data folder state (the words below)."};
    for (auto& w : words) {
        if (w.find_first_of(" \t\r\n") != std::string::npos) {
            header.push_back("not replayable as an args word (has spaces): " + w);
            continue;
        }
        args += " " + w;
    }
    if (!args.empty()) header.push_back("args:" + args);
    return header;
}
} // namespace

int RunApp(int argc, char** argv, const AppHooks& hooks) {
    std::string error;
    const std::vector<OptionSpec> gameTable = GameTable(hooks);
    auto parsed = AppOptions::Parse(argc, argv, error, gameTable);
    if (!parsed) return Fail(error + "\n" + OptionHelp::Usage());
    const AppOptions o = *parsed;
    std::vector<OptionSpec> table = OptionTable::Engine();
    table.insert(table.end(), gameTable.begin(), gameTable.end());
    if (o.help) {
        std::fputs(OptionHelp::Help(table).c_str(), stdout);
        return 0;
    }
    if (o.version) {
        const std::string commit = BuildInfo::Commit();
        std::printf("housemouse %s%s\n", BuildInfo::Version(), commit.empty() ? "" : (" (" + commit + ")").c_str());
        return 0;
    }
    if (!o.manPagePath.empty())
        return WriteText(o.manPagePath, OptionHelp::ManPage(table, BuildInfo::Version()), error) ? 0 : Fail(error);
    if (o.logLevel) Log::SetStderrLevel(*o.logLevel);
    if (o.quiet) Log::SetStderr(false);
    if (const char* debug = std::getenv("HOUSEMOUSE_DEBUG"); debug && *debug && std::string(debug) != "0")
        Log::SetStderrDebug(true);
    // Before any file is opened: a trace opened first would already have emptied a script it names.
    if (auto e = OutputFiles::Check(Outputs(o, hooks), o.scriptPath, o.tracePath); !e.empty()) return Fail(e);

    TraceWriter trace;
    if (o.drive) {
        // The driver reads the trace as its answers; `--trace FILE` keeps a copy.
        trace.Open("-", error);
        if (!o.tracePath.empty() && o.tracePath != "-" && !trace.OpenCopy(o.tracePath, error)) return Fail(error);
        trace.Install();
    } else if (!o.tracePath.empty()) {
        if (!trace.Open(o.tracePath, error)) return Fail(error);
        trace.Install();
    }
    Trace::Emit("run", RunRecord(o, argc, argv));

    Application::SetHeadless(o.headless);
    for (auto& [k, v] : o.extra) Application::SetOption(k, v);
    if (o.seed) {
        Application::SetOption("seed", std::to_string(*o.seed));
        std::srand(*o.seed);
    }
    std::string assetDir;
    if (!ChooseAssetDir(o, hooks, assetDir, error)) return Fail(error);
    Application::SetAssetPath(assetDir);

    if (o.testScene) {
        if (hooks.registerTestScenes) hooks.registerTestScenes();
    } else if (hooks.registerScenes) {
        hooks.registerScenes();
    }
    if (o.scriptHelp) {
        // After the registrations, so the game's commands are in the table too.
        std::fputs(ScriptCommands::Help().c_str(), stdout);
        return 0;
    }
    if (SceneManager::SceneNames().empty()) return Fail("no scenes are registered");
    if (hooks.checkOptions && !o.testScene && !hooks.checkOptions(error)) return Fail(error);
    for (const auto& tool : hooks.tools)
        for (const auto& [k, v] : o.extra)
            if (k == tool.option.name) return tool.run(v);
    if (!o.startScene.empty() && !SceneManager::HasScene(o.startScene)) {
        std::string names;
        for (const auto& n : SceneManager::SceneNames()) names += (names.empty() ? "" : ", ") + n;
        return Fail("--start-scene: no scene is named '" + o.startScene + "' (the scenes: " + names + ")");
    }

    // A window run needs the window module: without it the run ends here, before any data folder is touched.
    WindowModule::SetLocation(hooks.windowModule, WindowModuleFolders(hooks));
    const WindowModuleApi* window = nullptr;
    if (!o.headless) {
        window = WindowModule::Get(error);
        if (!window) {
            std::fprintf(stderr, "housemouse: %s\n", error.c_str());
            return 1;
        }
    }

    // The folder is ours for the whole run, taken before anything else waits (a script read from a pipe).
    std::string dataDir = o.dataDir.empty() ? AppOptions::DefaultDataDir() : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir, ec))
        return Fail("cannot create the data folder '" + dataDir + "': " + ec.message());
    DataFolderLock folderLock;
    std::string holder;
    DataFolderLock::Result locked = folderLock.Acquire(dataDir, holder);
    if (locked == DataFolderLock::Result::Busy) {
        std::fprintf(stderr,
                     "housemouse: the data folder '%s' is in use by another instance of the game%s; quit that one "
                     "first, or give this one another folder with --data-dir\n",
                     dataDir.c_str(), holder.empty() ? "" : (" (process " + holder + ")").c_str());
        return kExitFolderInUse;
    }
    // Without the lock nothing keeps a second game off the folder, and two would save over each other.
    if (locked == DataFolderLock::Result::Unavailable) {
        std::fprintf(stderr,
                     "housemouse: the data folder '%s' cannot be locked for this game (%s); remove what is in the "
                     "way, or give this one another folder with --data-dir\n",
                     dataDir.c_str(), holder.c_str());
        return kExitFolderInUse;
    }
    Application::SetDataPath(dataDir);
    if (auto why = DataFolderAccess::OthersMayWrite(dataDir))
        Log::Warning("The data folder '" + dataDir + "' may be written by other users (" + *why +
                     "): they could replace or plant the saves; chmod 700 it to keep it to yourself");
    // The file keeps info lines, and debug ones too when the terminal is asked for them.
    const std::string logFolder = LogFile::Folder(o.dataDir);
    LogFile logFile;
    std::string runLine = std::string("housemouse ") + BuildInfo::Version() + " (" + BuildInfo::Commit() + "):";
    for (int i = 1; i < argc; ++i) runLine += std::string(" ") + argv[i];
    if (!logFile.Open(logFolder, std::min(Log::StderrLevel(), LogLevel::Info), runLine, error))
        Log::Warning("No log file this run: " + error);
    if (auto report = CrashReport::TakeLastCrash(logFolder); !report.empty())
        Log::Warning("The last run crashed; its crash report is " + report);
    CrashReport::Install(logFolder, std::vector<std::string>(argv, argv + argc));
    struct CrashReportOff {
        ~CrashReportOff() { CrashReport::Uninstall(); }
    } crashReportOff;

    // The whole script is checked before anything runs.
    std::unique_ptr<ScriptRunner> runner;
    if (!o.scriptPath.empty()) {
        std::string text;
        if (!ReadScript(o.scriptPath, text, error)) return Fail(error);
        std::vector<std::string> errors;
        auto commands = ScriptParser::Parse(text, errors);
        if (!errors.empty()) {
            for (auto& e : errors) {
                std::fprintf(stderr, "housemouse: %s: %s\n", o.scriptPath.c_str(), e.c_str());
                Trace::Emit("error", {{"text", e}});
            }
            return 2;
        }
        runner = std::make_unique<ScriptRunner>(std::move(commands), o.fps);
    }
    std::unique_ptr<LiveScript> live;
    if (o.drive) {
        runner = std::make_unique<ScriptRunner>(std::vector<ScriptCommand>{}, o.fps);
        live = std::make_unique<LiveScript>(*runner, STDIN_FILENO);
        live->Attach();
    }

    PlayerPrefs::Open(dataDir);
    for (auto& [k, v] : o.prefs) PlayerPrefs::SetString(k, v);

    Device::SetDryRun(o.headless);
    Device::InstallAsUrlOpener();
    AnalyticsService::Instance().Open(dataDir, AnalyticsUrl(o));

    if (o.headless) {
        Mixer::SetBackend(nullptr);
        Screen::SetSize(1920, 1080);
    } else {
        window->openAudioDevice();
    }
    UiInput::Install();
    UiInput::SetBlocker([] { return AdOverlay::IsFullScreenShowing(); });

    SessionRecorder recorder;
    if (!o.recordPath.empty()) {
        if (!recorder.Open(o.recordPath, RecordingHeader(o), error)) return Fail(error);
        recorder.Install();
    }

    SceneManager::LoadFirstScene();
    int code = 0;
    if (o.headless) {
        RunHeadlessLoop(o, runner.get());
    } else {
        code = window->runWindow(o, runner.get(), WindowIcon(hooks), error);
        if (code != 0) std::fprintf(stderr, "housemouse: %s\n", error.c_str());
    }

    recorder.Finish();
    // What the run was asked to write and did not: each an error line now and a message at the end.
    std::vector<std::string> lost;
    if (!recorder.writeError().empty()) {
        lost.push_back("--record: the recording '" + o.recordPath +
                       "' was not written in full: " + recorder.writeError());
        Log::Error(lost.back());
    }
    // The quit lifecycle, whatever ended the run, then everything closes in order.
    Engine::RunApplicationQuit();
    if (hooks.checkOutputs && !o.testScene && !hooks.checkOutputs(error)) lost.push_back(error);
    // The quit saves land now or are named in the log (and the trace) as not saved.
    PlayerPrefs::Flush(PreferenceStore::kDefaultCloseWait);
    Trace::Emit("quit");
    // "quit" stays the last record: what the teardown does (a director stopped with its scene) is not traced.
    // The reset takes the trace sink away before anything else, then the objects, the preference store, the
    // analytics queue and the audio device.
    Engine::Reset();
    logFile.Close();
    trace.Close();
    for (const auto& l : lost) std::fprintf(stderr, "housemouse: %s\n", l.c_str());
    if (code != 0) return code;
    if (!lost.empty()) return 2;
    return runner && runner->failures() > 0 ? 3 : 0;
}
