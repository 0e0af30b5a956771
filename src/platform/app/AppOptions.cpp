#include "platform/app/AppOptions.h"

#include "platform/app/RunLimits.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Options the engine reads itself from `extra`: the window's and the analytics collector's.
constexpr const char* kEngineExtras[] = {"width",         "height",     "max-fps",      "screenshot",
                                         "screenshot-at", "quit-after", "analytics-url"};

bool Known(const std::string& name, const std::vector<std::string>& gameOptions) {
    for (const char* e : kEngineExtras)
        if (name == e) return true;
    for (const auto& g : gameOptions)
        if (name == g) return true;
    return false;
}

bool ValidOptionName(const std::string& n) {
    if (n.empty()) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}
} // namespace

const char* AppOptions::Usage() {
    return "usage: housemouse [--headless] [--data-dir DIR] [--assets DIR] [--script FILE|-] [--trace FILE|-]\n"
           "                  [--fps N] [--seed N] [--max-seconds S] [--pref KEY=VALUE]... [--quiet]\n"
           "                  [--record FILE.script] [--analytics-url URL] [--autopilot LEVEL [--map FILE.png]]\n"
           "                  [--eyebot LEVEL | --eyebot-sprint LEVEL] [--drive]\n"
           "window:           [--width W] [--height H] [--fullscreen] [--max-fps N]\n"
           "                  [--screenshot FILE --screenshot-at S] [--quit-after S] [--start-scene NAME]\n"
           "script commands:  --script-help\n";
}

std::string AppOptions::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return (std::filesystem::path(x) / "housemouse").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (std::filesystem::path(h) / ".local" / "share" / "housemouse").string();
    return "housemouse-data";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error,
                                            const std::vector<std::string>& gameOptions) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error, gameOptions);
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error,
                                            const std::vector<std::string>& gameOptions) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        if (a.rfind("--", 0) != 0 || a.size() == 2) {
            error = "unexpected argument '" + a + "'";
            return std::nullopt;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "headless") {
            o.headless = true;
            continue;
        }
        if (name == "quiet") {
            o.quiet = true;
            continue;
        }
        if (name == "test-scene") {
            o.testScene = true;
            continue;
        }
        if (name == "help") {
            o.help = true;
            continue;
        }
        if (name == "script-help") {
            o.scriptHelp = true;
            continue;
        }
        if (name == "drive") {
            o.drive = true;
            continue;
        }
        if (name == "fullscreen") { // a window flag that takes no value
            o.extra.emplace_back(name, "1");
            continue;
        }
        if (!ValidOptionName(name)) {
            error = "bad option name '" + a + "'";
            return std::nullopt;
        }
        static constexpr const char* kValued[] = {"data-dir", "assets", "fps",  "seed",   "max-seconds",
                                                  "script",   "trace",  "pref", "record", "start-scene"};
        bool valued = Known(name, gameOptions);
        for (const char* v : kValued) valued = valued || name == v;
        // A misspelt option would otherwise be passed on unread and the run would go on without it.
        if (!valued) {
            error = "unknown option '--" + name + "'";
            return std::nullopt;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) {
                error = "option --" + name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = value;
        } else if (name == "assets") {
            if (value.empty()) {
                error = "--assets needs a folder";
                return std::nullopt;
            }
            o.assetDir = value;
        } else if (name == "fps") {
            long long n;
            if (!ParseInt(value, n) || n < 1 || n > RunLimits::kMaxFps) {
                error = "--fps needs a whole number from 1 to " + std::to_string(RunLimits::kMaxFps) + ", got '" +
                        value + "'";
                return std::nullopt;
            }
            o.fps = static_cast<int>(n);
        } else if (name == "seed") {
            long long n;
            if (!ParseInt(value, n) || n < 0 || n > 0xffffffffLL) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + value + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (name == "max-seconds") {
            double s;
            if (!ParseDouble(value, s) || s < 0 || s > RunLimits::kMaxSeconds) {
                error = "--max-seconds needs a number of seconds from 0 to 86400 (a day), got '" + value + "'";
                return std::nullopt;
            }
            o.maxSeconds = s;
        } else if (name == "script") {
            o.scriptPath = value;
        } else if (name == "trace") {
            o.tracePath = value;
        } else if (name == "record") {
            if (value.empty()) {
                error = "--record needs a file";
                return std::nullopt;
            }
            o.recordPath = value;
        } else if (name == "start-scene") {
            if (value.empty()) {
                error = "--start-scene needs a scene name";
                return std::nullopt;
            }
            o.startScene = value;
        } else if (name == "pref") {
            auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--pref needs KEY=VALUE, got '" + value + "'";
                return std::nullopt;
            }
            o.prefs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            o.extra.emplace_back(name, value);
        }
    }
    if (o.drive && !o.scriptPath.empty()) {
        error = "--drive reads its script lines from standard input; it cannot go with --script";
        return std::nullopt;
    }
    return o;
}
