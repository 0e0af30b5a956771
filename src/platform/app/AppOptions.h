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
    int fps = 60;
    std::optional<unsigned> seed;
    std::optional<double> maxSeconds;
    std::string scriptPath; // "-" reads standard input
    std::string tracePath;  // "-" writes standard output
    std::string recordPath; // the player's input written as a headless script
    std::vector<std::pair<std::string, std::string>> prefs;
    // Every other `--name value`, in order (game options such as remote-config-url).
    std::vector<std::pair<std::string, std::string>> extra;
    bool help = false;

    // Returns nullopt and a message in `error` for a bad command line.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
    // $XDG_DATA_HOME/housemouse, else $HOME/.local/share/housemouse, else ./housemouse-data.
    static std::string DefaultDataDir();
};
