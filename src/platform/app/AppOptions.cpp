/*
 * Turns the command line into an AppOptions value in one pass from left to right. Each argument is
 * resolved to a long option name and looked up in a table that joins the engine's options with the
 * caller's; it then sets a flag or takes a value that is checked and stored. Names with a field of
 * their own go there, and the rest go to `extra` for other code to read. The first bad argument
 * ends the parse with nullopt and a message. Paths are only stored as text, so whether they exist
 * is not tested here.
 */
#include "platform/app/AppOptions.h"

#include "platform/app/RunLimits.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {
// The whole string must be consumed, so "60fps" and "" fail, as does a number too large for long
// long. On failure `out` may be left unset: callers test the result before they read it.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan". A NaN would pass a range test such as `s < 0 || s > max`,
// since both comparisons are false, so non-finite values are refused here.
bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Matches against the names LogLevelName gives, so the spelling and letter case must be the same
// as there.
std::optional<LogLevel> ParseLogLevel(const std::string& s) {
    for (LogLevel l : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug})
        if (s == LogLevelName(l)) return l;
    return std::nullopt;
}

// Sees the name after any `=value` has been cut off, so values may hold other characters. The cast
// matters because isalnum is undefined for a negative char.
bool ValidOptionName(const std::string& n) {
    if (n.empty()) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}
} // namespace

std::string AppOptions::DefaultDataDir() {
    // An empty variable counts as unset and falls through to the next choice.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && std::filesystem::path(x).is_absolute())
        return (std::filesystem::path(x) / "housemouse").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (std::filesystem::path(h) / ".local" / "share" / "housemouse").string();
    // A relative path, so this last resort depends on the folder the process was started from.
    return "housemouse-data";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error,
                                            const std::vector<OptionSpec>& gameOptions) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program, not an argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error, gameOptions);
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error,
                                            const std::vector<OptionSpec>& gameOptions) {
    std::vector<OptionSpec> table = OptionTable::Engine();
    table.insert(table.end(), gameOptions.begin(), gameOptions.end());
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string name;
        std::optional<std::string> inlineValue;
        // One letter after one dash. "-", "--" and "-ab" match neither branch, leave `name` empty
        // and end in the "unexpected argument" error below, as does a letter no option has.
        if (a.size() == 2 && a[0] == '-' && a[1] != '-') {
            for (const auto& spec : table)
                if (spec.shortName == a[1]) name = spec.name;
        } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
            name = a.substr(2);
            // Cuts at the first '=', so `--pref=KEY=VALUE` gives the name "pref" and the inline
            // value "KEY=VALUE".
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            if (!ValidOptionName(name)) {
                error = "bad option name '" + a + "'";
                return std::nullopt;
            }
        }
        if (name.empty()) {
            error = "unexpected argument '" + a + "'";
            return std::nullopt;
        }
        const OptionSpec* spec = OptionTable::Find(table, name);
        // A misspelt option would otherwise be passed on unread and the run would go on without it.
        if (!spec) {
            error = "unknown option '--" + name + "'";
            return std::nullopt;
        }
        // A table entry with no value text is a flag: it must not take the next argument, which is
        // an option of its own.
        if (spec->value.empty()) {
            if (name == "headless")
                o.headless = true;
            else if (name == "quiet")
                o.quiet = true;
            else if (name == "test-scene")
                o.testScene = true;
            else if (name == "help")
                o.help = true;
            else if (name == "version")
                o.version = true;
            else if (name == "script-help")
                o.scriptHelp = true;
            else if (name == "drive")
                o.drive = true;
            else
                o.extra.emplace_back(name, "1"); // a window or game flag (--fullscreen)
            continue;
        }
        std::string value;
        // The optional tells `--name=`, an empty value that was given, from `--name`, whose value
        // is the next argument.
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) {
                error = "option --" + name + " needs a value";
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like, which lets `--trace -` work although
            // "-" alone is refused. Moving `i` on keeps the loop from reading the value as an
            // option.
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
            // The parse comes first in the condition because `n` has no value until it succeeds.
            if (!ParseInt(value, n) || n < 1 || n > RunLimits::kMaxFps) {
                error = "--fps needs a whole number from 1 to " + std::to_string(RunLimits::kMaxFps) + ", got '" +
                        value + "'";
                return std::nullopt;
            }
            o.fps = static_cast<int>(n);
        } else if (name == "seed") {
            long long n;
            // The upper bound is the largest 32-bit unsigned value, so the cast below keeps the
            // number unchanged.
            if (!ParseInt(value, n) || n < 0 || n > 0xffffffffLL) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + value + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (name == "max-seconds") {
            double s;
            // Zero is accepted and stored, which stays distinct from the nullopt of an option that
            // was not given.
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
        } else if (name == "log-level") {
            auto level = ParseLogLevel(value);
            if (!level) {
                error = "--log-level needs error, warning, info or debug, got '" + value + "'";
                return std::nullopt;
            }
            o.logLevel = level;
        } else if (name == "write-man-page") {
            if (value.empty()) {
                error = "--write-man-page needs a file";
                return std::nullopt;
            }
            o.manPagePath = value;
        } else if (name == "pref") {
            auto eq = value.find('=');
            // The key may not be empty but the value may: "a=" stores an empty string, and "a=b=c"
            // stores "b=c" under "a". Repeated --pref options add up, where a repeated --fps
            // replaces the earlier one.
            if (eq == std::string::npos || eq == 0) {
                error = "--pref needs KEY=VALUE, got '" + value + "'";
                return std::nullopt;
            }
            o.prefs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            // Options with a value but no branch above are kept unchecked; judging the value is
            // left to the code that reads it.
            o.extra.emplace_back(name, value);
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (o.drive && !o.scriptPath.empty()) {
        error = "--drive reads its script lines from standard input; it cannot go with --script";
        return std::nullopt;
    }
    return o;
}
