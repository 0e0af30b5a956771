// The table of script commands: each one declared once (name, usage, argument check, handler, docs text). The
// parser, the runner, `--script-help` and the command tables of docs/headless.md all read it. The engine's own
// commands are always there; game code adds its own with the same declaration, without the app knowing any game
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommandResult {
    // An `error` record; the script goes on.
    std::string error;
    // A failed check (an `expect`): an `error` record, counted in the run's failures and printed.
    std::string failure;
    // When set, the command finishes only once this returns true (polled before every frame, first at once).
    std::function<bool()> until;
    // The first poll of `until` waits for the next frame instead of running at once (a drag moves from then on).
    bool untilFromNextFrame = false;
    // Give up waiting after this many seconds of unscaled time (an `error` record); none waits forever.
    std::optional<double> timeout;
    // Names the wait in its timeout message ("until scene X timed out"); the command name when empty.
    std::string waiting;
};

// What a handler is handed: the words after the command name, the running script's settings, and the requests
// it can make of the run.
struct ScriptCall {
    // Frames past this (five centuries at 60 fps) are as good as forever; clamping keeps the casts and the frame
    // arithmetic defined for any finite number a script may hold.
    static constexpr int64_t kForeverFrames = 1'000'000'000'000'000;

    const std::vector<std::string>& args;
    int fps = 60;
    bool windowed = false; // in the window waits count measured time

    // Requests the runner carries out after the handler returns.
    bool quit = false;
    std::optional<std::string> screenshot{};
    bool screenshotMarks = false; // with the screenshot, the screen marks beside it
    std::optional<float> step{};

    // Seconds as whole frames of the fixed step, rounded up.
    static int64_t FramesFor(double seconds, int fps);
    int64_t FramesFor(double seconds) const { return FramesFor(seconds, fps); }
};

// One line of the command's row in the docs: a form of its words and what it does.
struct ScriptCommandForm {
    std::string usage;  // "until scene NAME [TIMEOUT]": also the text of a "usage: ..." message
    std::string effect; // Markdown, one paragraph
};

struct ScriptCommandDecl {
    using Check = std::function<std::string(const std::vector<std::string>& args)>;
    using Handler = std::function<ScriptCommandResult(ScriptCall& call)>;
    static constexpr size_t kAnyCount = std::numeric_limits<size_t>::max();

    std::string name{};
    std::vector<ScriptCommandForm> forms{};
    // Outside this many words the line is "usage: " and the forms' usages joined by " | ".
    size_t minArgs = 0;
    size_t maxArgs = kAnyCount;
    // Checks the words when the script is read (after the count); an error text, empty when fine.
    Check check{};
    // Runs the command; only lines that passed the check reach it.
    Handler run{};
    // Written by the session recorder as it ran; off for the lines the recorder writes its own way (waits as the
    // frames they took, a drag as its pointer lines, the frame step, the screen, the quit) or not at all (a
    // screenshot needs the window).
    bool recorded = true;

    // The forms' usages joined by " | ".
    std::string Usage() const;
};

class ScriptCommands {
public:
    // Registering a name again replaces it. Built-in command names cannot be replaced.
    static void Register(ScriptCommandDecl command);
    // The built-in command, else the registered one, else null.
    static const ScriptCommandDecl* Find(const std::string& name);
    static bool IsBuiltIn(const std::string& name);
    // The engine's commands, in the order of the docs.
    static const std::vector<ScriptCommandDecl>& BuiltIn();
    // The commands game code registered, by name.
    static std::vector<const ScriptCommandDecl*> Registered();
    // Forgets the registered commands (tests); the built-in ones stay.
    static void Clear();

    // One Markdown table of commands, as docs/headless.md holds it: `| Command | Effect |`, a row per form.
    static std::string Table(const std::vector<const ScriptCommandDecl*>& commands);
    // What `--script-help` prints: the engine's table, then the game's.
    static std::string Help();
};
