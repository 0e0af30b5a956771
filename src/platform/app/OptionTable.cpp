/*
 * Holds the engine's and the window's options as data, with a lookup by name and the printed names
 * of the groups. Engine builds its table once, on the first call, and hands out the same vector
 * afterwards. Find works on whatever table it is passed, so it serves other lists of options too.
 */
#include "platform/app/OptionTable.h"

namespace OptionTable {

const std::vector<OptionSpec>& Engine() {
    using G = OptionSpec::Group;
    // The position of an entry is the position it has within its group in the help text. Trailing
    // fields may be left out, but not skipped: help passes an empty variable name to reach its
    // short form 'h', and write-man-page fills in both to reach the hidden flag.
    static const std::vector<OptionSpec> table = {
        {"help", "", "print this list of options and exit", G::Engine, "", 'h'},
        {"version", "", "print the version and the commit it was built from and exit", G::Engine},
        {"headless", "", "run without a window or sound device, at a fixed step, as fast as the CPU allows", G::Engine},
        {"data-dir", "DIR", "the folder of saved progress and preferences (default $XDG_DATA_HOME/housemouse)",
         G::Engine, "XDG_DATA_HOME"},
        {"assets", "DIR", "the asset folder (level records, clips, textures)", G::Engine, "HOUSEMOUSE_ASSETS"},
        {"script", "FILE|-", "run a headless script; - reads it from standard input", G::Engine},
        {"drive", "", "take script lines live from standard input and write the trace to standard output", G::Engine},
        {"trace", "FILE|-", "write the trace (JSON lines); - writes standard output", G::Engine},
        {"fps", "N", "frames per second of game time, 1 to 1000 (default 60)", G::Engine},
        {"seed", "N", "seed of the game's random numbers", G::Engine},
        {"max-seconds", "S", "stop after S seconds of game time, at most 86400", G::Engine},
        {"pref", "KEY=VALUE", "store VALUE under KEY in the preferences before the game starts (repeatable)",
         G::Engine},
        {"quiet", "", "no log lines on standard error (the trace keeps them)", G::Engine},
        {"log-level", "LEVEL", "the least level shown on standard error: error, warning, info or debug", G::Engine},
        {"record", "FILE", "write what the player did as a headless script", G::Engine},
        {"analytics-url", "URL", "the analytics collector", G::Engine, "HOUSEMOUSE_ANALYTICS_URL"},
        {"script-help", "", "print the tables of script commands and exit", G::Engine},
        {"test-scene", "", "run the harness's own test scenes instead of the game (tests)", G::Engine},
        {"width", "W", "the window's width for this run", G::Window},
        {"height", "H", "the window's height for this run", G::Window},
        {"fullscreen", "", "open the window full screen for this run", G::Window},
        {"max-fps", "N", "cap the frame rate (0 uncapped)", G::Window},
        {"start-scene", "NAME", "run ahead undrawn until scene NAME is first active", G::Window},
        {"screenshot", "FILE", "save the frame drawn at --screenshot-at", G::Window},
        {"screenshot-at", "S", "the game time of --screenshot, in seconds", G::Window},
        {"quit-after", "S", "quit after S seconds of game time", G::Window},
        {"write-man-page", "FILE", "write the manual page (the build's own step)", G::Engine, "", 0, true},
    };
    return table;
}

const char* GroupName(OptionSpec::Group group) {
    switch (group) {
    case OptionSpec::Group::Engine: return "engine";
    case OptionSpec::Group::Window: return "window";
    case OptionSpec::Group::Game: return "game";
    case OptionSpec::Group::Tool: return "tool";
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new group has no name yet.
    return "engine";
}

// The name is matched exactly and without dashes, "fps" and not "--fps", and hidden options are
// found as well. The pointer leads into the table, so it holds only while that vector lives and is
// not changed; for the table of Engine that is until the program exits.
const OptionSpec* Find(const std::vector<OptionSpec>& table, const std::string& name) {
    for (const auto& o : table)
        if (o.name == name) return &o;
    return nullptr;
}

} // namespace OptionTable
