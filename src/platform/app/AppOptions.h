// The command line of the game binary, parsed into options (generic ones here, the rest passed to game code).
#pragma once

#include "platform/app/OptionTable.h"
#include "platform/core/Log.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool quiet = false;
    bool testScene = false; // the harness's own small scene instead of the game's (tests)
    std::string dataDir;    // empty: the default per-user folder
    std::string assetDir;   // empty: HOUSEMOUSE_ASSETS, else the folder the binary was built with
    int fps = 60;
    std::optional<unsigned> seed;
    std::optional<double> maxSeconds;
    std::string scriptPath; // "-" reads standard input
    std::string tracePath;  // "-" writes standard output
    std::string recordPath; // the player's input written as a headless script
    std::string startScene; // the window skips ahead to it (StartSceneSkip); empty: no skip
    std::vector<std::pair<std::string, std::string>> prefs;
    // The engine's window and collector options and the game's own options (`gameOptions` of Parse, such as
    // remote-config-url), as `--name value` in order.
    std::vector<std::pair<std::string, std::string>> extra;
    bool help = false;
    bool version = false;
    std::optional<LogLevel> logLevel; // the least level on stderr; nullopt: the engine's default
    std::string manPagePath;          // write the manual page there and exit (the build's step)
    bool scriptHelp = false;          // print the table of script commands and exit
    // Live: script lines come from standard input as they arrive, the trace goes to standard output.
    bool drive = false;

    // Returns nullopt and a message in `error` for a bad command line; an option that is neither the engine's
    // (OptionTable::Engine) nor one of `gameOptions` (the game's and its tools') is one.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error,
                                           const std::vector<OptionSpec>& gameOptions = {});
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error,
                                           const std::vector<OptionSpec>& gameOptions = {});
    // $XDG_DATA_HOME/housemouse, else $HOME/.local/share/housemouse, else ./housemouse-data. A relative
    // XDG_DATA_HOME is ignored, as the XDG rules say (it would name a different folder from every working folder).
    static std::string DefaultDataDir();
};
