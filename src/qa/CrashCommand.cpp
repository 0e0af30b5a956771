#include "qa/CrashCommand.h"

#include "platform/app/ScriptCommands.h"
#include "platform/core/Log.h"

#include <stdexcept>

// Not inlined and returning as any function would: the unwinder then walks out of it to its caller. The
// undefined-behaviour checker would stop the store itself; the point is the signal.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void CrashOnPurpose() {
    // Volatile both ways: the compiler can neither see the null nor drop the store.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

namespace {
[[noreturn, gnu::noinline]] void ThrowOnPurpose() {
    throw std::runtime_error("thrown on purpose by the crash command");
}

// The script runner catches what a command throws; out of a noexcept function nothing can.
[[gnu::noinline]] void ThrowPastEveryCatch() noexcept {
    ThrowOnPurpose();
}
} // namespace

void RegisterCrashCommand() {
    ScriptCommands::Register({
        .name = "crash",
        .forms = {{"crash", "Crashes the game at once with a write through a null pointer (QA: the crash report)."},
                  {"crash throw", "Crashes it with an exception nothing catches."}},
        .minArgs = 0,
        .maxArgs = 1,
        .check = [](const std::vector<std::string>& args) -> std::string {
            return args.empty() || args[0] == "throw" ? std::string() : "usage: crash [throw]";
        },
        .run = [](ScriptCall& call) -> ScriptCommandResult {
            Log::Error("Crashing on purpose (the crash script command)");
            if (!call.args.empty()) ThrowPastEveryCatch();
            CrashOnPurpose();
            return {};
        },
    });
}
