/*
 * Hands http(s) addresses to an external opener program and keeps a list of them. OpenURL checks
 * the address, records it, emits a trace event and then, unless dry run is on, spawns the program
 * without waiting for it. The switch, the list and the program name live in one engine context
 * part, guarded by its mutex.
 */
#include "platform/services/Device.h"

#include "platform/core/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace {
struct State final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    std::mutex mutex;
    bool dryRun = false;
    std::vector<std::string> opened;
    std::string program = "xdg-open";
    // Repeats the member defaults above, so a changed default must be changed here too.
    void Reset() override {
        std::lock_guard lock(mutex);
        dryRun = false;
        opened.clear();
        program = "xdg-open";
    }
};
State& state() {
    return EngineContext::Get<State>();
}

// Shown in log lines: enough to recognise the address, never a whole query string of unknown content.
std::string Shown(std::string_view url) {
    std::string out;
    // Control bytes become '?' so that an address cannot split a log line. The cut counts bytes: a
    // 250-byte address shows its first 200, then "...".
    for (char c : url.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > 200) out += "...";
    return out;
}

bool Spawn(const std::string& program, const std::string& url) {
    // argv needs writable, null-terminated strings, hence the copies. No shell is involved, so an
    // & in the address reaches the opener unchanged.
    std::vector<char> prog(program.begin(), program.end());
    prog.push_back('\0');
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    // The opener gets the standard streams and nothing else of ours (files, sockets, pipes).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.data(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        Log::Warning("OpenURL: could not open " + Shown(url) + ": the opener '" + program + "' could not be started (" +
                     std::strerror(rc) + ")");
        return false;
    }
    // Reaped off the main thread so the opener never lingers as a zombie and nothing waits for the browser.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    // True means only that the opener was started; its exit status is collected and ignored.
    return true;
}
} // namespace

bool Device::OpenURL(std::string_view url) {
    if (!Url::IsHttp(url)) {
        Log::Warning(url.empty() ? std::string("OpenURL: empty address ignored")
                                 : "OpenURL: not an http(s) address, ignored: " + Shown(url));
        return false;
    }
    std::string address(url);
    bool dry;
    std::string program;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Recorded before the start, so the list also holds dry-run addresses and those whose
        // opener failed to start.
        s.opened.push_back(address);
        dry = s.dryRun;
        program = s.program;
    }
    // The lock is already released here, so neither the trace nor the spawn runs under it.
    Trace::Emit("url", {{"url", address}});
    if (dry) return true;
    return Spawn(program, address);
}

void Device::InstallAsUrlOpener() {
    Application::SetUrlOpener([](const std::string& url) { OpenURL(url); });
}

void Device::SetDryRun(bool dryRun) {
    std::lock_guard lock(state().mutex);
    state().dryRun = dryRun;
}

bool Device::dryRun() {
    std::lock_guard lock(state().mutex);
    return state().dryRun;
}

std::vector<std::string> Device::openedURLs() {
    std::lock_guard lock(state().mutex);
    return state().opened;
}

void Device::ClearOpenedURLs() {
    std::lock_guard lock(state().mutex);
    state().opened.clear();
}

// Applies from the next OpenURL; a name without a slash is looked up in PATH.
void Device::SetOpenerProgram(std::string program) {
    std::lock_guard lock(state().mutex);
    state().program = std::move(program);
}
