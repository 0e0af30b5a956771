// The command line of the game binary, parsed into options (generic ones here, the rest passed to game code).
#pragma once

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
    bool scriptHelp = false; // print the table of script commands and exit
    // Live: script lines come from standard input as they arrive, the trace goes to standard output.
    bool drive = false;

    // Returns nullopt and a message in `error` for a bad command line; an option that is neither the engine's
    // nor one of `gameOptions` (names without the dashes) is one.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error,
                                           const std::vector<std::string>& gameOptions = {});
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error,
                                           const std::vector<std::string>& gameOptions = {});
    static const char* Usage();
    // $XDG_DATA_HOME/housemouse, else $HOME/.local/share/housemouse, else ./housemouse-data.
    static std::string DefaultDataDir();
};
