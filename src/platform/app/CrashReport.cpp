/*
 * Turns a fatal signal or an uncaught exception into a text report in a folder chosen beforehand.
 * Install prepares one static state block, a log sink, the signal handlers and the terminate
 * handler, so that little is left to compute in the crash itself. An uncaught exception goes
 * through OnTerminate, which stores its text and aborts, and the abort arrives in OnCrash like the
 * other signals. OnCrash writes the report, lets a forked child look up the function names, and
 * leaves a marker file that TakeLastCrash reads and deletes in a later run.
 */
#include "platform/app/CrashReport.h"

#include "platform/app/TraceWriter.h"
#include "platform/core/BuildInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <elfutils/libdwfl.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The index pairs each signal with its saved handler in State::previous. SIGABRT has to be listed,
// since it is how OnTerminate reaches OnCrash.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Includes the terminating zero, so a kept log line is cut at 239 characters.
constexpr size_t kLineBytes = 240;

// All fixed-size: the handler reads them without allocating or locking.
struct State {
    char folder[1024] = {};
    char header[8192] = {};
    char reason[512] = {};
    char lines[CrashReport::kLogLines][kLineBytes] = {};
    // Counts the lines kept since Install and is not wrapped; the slot is this value modulo
    // kLogLines.
    std::atomic<unsigned> nextLine{0};
    std::atomic<int> traceFd{-1};
    // Set by the first thread to enter OnCrash and cleared only by Install.
    std::atomic<bool> crashing{false};
    struct sigaction previous[std::size(kSignals)] = {};
    std::terminate_handler previousTerminate = nullptr;
    int logSink = 0;
    bool installed = false;
    stack_t altStack = {};
    char stackMemory[1 << 20] = {}; // the named backtrace is made on it too (in the child)
};
State state;

size_t Length(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// write may accept only part of the text, so the loop continues from where it stopped. It gives up
// on an error, as a crashing process has nowhere to report it.
void Put(int fd, const char* s) {
    size_t n = Length(s);
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

// Digits of `v`, at least `width` of them, written at `out`; returns the end.
char* Digits(char* out, unsigned long long v, int width = 1) {
    // The largest 64-bit value has 20 digits, so 24 is enough as long as width stays below that.
    char tmp[24];
    int n = 0;
    // Digits come out lowest first and are reversed afterwards. The body runs at least once, so 0
    // gives "0", and width 2 turns 7 into "07".
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < width);
    while (n > 0) *out++ = tmp[--n];
    *out = 0;
    // Points at the terminating zero, so the next call overwrites it; Stamp joins its fields this
    // way.
    return out;
}

// Unpadded: 255 gives 0xff and a null address gives 0x0. A 64-bit value needs up to 19 bytes at
// `out`, counting the prefix and the zero.
char* Hex(char* out, unsigned long long v) {
    *out++ = '0';
    *out++ = 'x';
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v > 0);
    while (n > 0) *out++ = tmp[--n];
    *out = 0;
    return out;
}

// 20270103T204256Z from seconds since 1970, without the C library's time formatting (not safe in a handler).
void Stamp(char* out, long long t) {
    long long days = t / 86400, secs = t % 86400;
    // Civil date from days (Howard Hinnant's algorithm).
    days += 719468;
    // An era is 400 years, or 146097 days, counted from 1 March so that a leap day falls at the
    // end of its year. For 3 January 2027 the shifted day count is 740289, which gives era 5 and
    // day 9804 within it.
    long long era = days / 146097, doe = days - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // Continuing that example, yoe is 26, doy is 308 and mp is 10, where mp counts months from
    // March as 0.
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    // January and February belong to the year that began the March before, hence the added 1. In
    // the example d is 3, m is 1 and y is 26 + 2000 + 1 = 2027.
    long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    out = Digits(out, static_cast<unsigned long long>(y), 4);
    out = Digits(out, static_cast<unsigned long long>(m), 2);
    out = Digits(out, static_cast<unsigned long long>(d), 2);
    *out++ = 'T';
    out = Digits(out, static_cast<unsigned long long>(secs / 3600), 2);
    out = Digits(out, static_cast<unsigned long long>(secs / 60 % 60), 2);
    out = Digits(out, static_cast<unsigned long long>(secs % 60), 2);
    *out++ = 'Z';
    *out = 0;
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    }
    return "signal";
}

// In the forked child: a copy of the crashed process, free to allocate, with a deadline in case a lock the
// crashing thread held is never released.
void Symbolise(int fd, void* const* frames, int count) {
    // The default action of the alarm kills the child, which the waiting parent sees as an
    // abnormal end and answers with bare addresses.
    alarm(10);
    Dwfl_Callbacks callbacks = {};
    callbacks.find_elf = dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (dwfl) {
        dwfl_report_begin(dwfl);
        // The child's own pid will do: fork copied the memory map, so the parent's frame addresses
        // mean the same here.
        dwfl_linux_proc_report(dwfl, getpid());
        dwfl_report_end(dwfl, nullptr, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        // A return address points after the call; one byte back is inside the calling line.
        auto at = reinterpret_cast<Dwarf_Addr>(frames[i]) - (i > 0 ? 1 : 0);
        Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, at) : nullptr;
        const char* name = module ? dwfl_module_addrname(module, at) : nullptr;
        int status = -1;
        // Returns null for names that are not mangled C++, such as main; the raw name is printed
        // then. A result is allocated with malloc, hence the free below.
        char* demangled = name ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
        const char* moduleName =
            module ? dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) : nullptr;
        char line[2048];
        int n = std::snprintf(line, sizeof line, "  #%-2d %p %s", i, frames[i],
                              demangled ? demangled : (name ? name : "??"));
        if (Dwfl_Line* src = module ? dwfl_module_getsrc(module, at) : nullptr) {
            int lineNo = 0;
            if (const char* file = dwfl_lineinfo(src, nullptr, &lineNo, nullptr, nullptr, nullptr))
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " at %s:%d", file, lineNo);
        } else if (moduleName) {
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " in %s", moduleName);
        }
        std::free(demangled);
        Put(fd, line);
        Put(fd, "\n");
    }
    if (dwfl) dwfl_end(dwfl);
}

// Builds strings on the heap, so it is called only in the forked child, where the alarm set by
// Symbolise is still running. The descriptor is shared with the parent, so the record lands in the
// same trace file.
void TraceRecord(const char* signal, const char* path) {
    int fd = state.traceFd.load();
    if (fd < 0) return;
    std::string text = std::string("crash: ") + signal +
                       (state.reason[0] ? std::string(" (") + state.reason + ")" : "") + "; the report is " + path;
    std::string line = TraceWriter::Format(Time::unscaledTime(), Time::frameCount(), "error", {{"text", text}});
    line += '\n';
    Put(fd, line.c_str());
}

void OnCrash(int sig, siginfo_t* info, void* /*context*/) {
    // Entered a second time when another thread crashes or the report itself faults. The default
    // action then ends the process instead of starting another report.
    if (state.crashing.exchange(true)) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);

    char stamp[32];
    Stamp(stamp, static_cast<long long>(time(nullptr)));
    char path[1200];
    path[0] = 0;
    // The 64 bytes held back are for the file name: a folder of 1023 characters plus "/crash-", a
    // 16-character stamp and ".txt" makes 1050, within the 1200.
    std::strncat(path, state.folder, sizeof path - 64);
    std::strcat(path, "/crash-");
    std::strcat(path, stamp);
    std::strcat(path, ".txt");
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char number[64];
        Put(fd, state.header);
        Put(fd, "signal: ");
        Put(fd, SignalName(sig));
        Put(fd, " (");
        Digits(number, static_cast<unsigned>(sig));
        Put(fd, number);
        Put(fd, ")");
        // si_addr holds the faulting address for these four signals only, so an abort is reported
        // without one.
        if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) {
            Put(fd, " at ");
            Hex(number, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr));
            Put(fd, number);
        }
        Put(fd, "\n");
        // Filled only by OnTerminate, so it stays empty for a plain signal.
        if (state.reason[0]) {
            Put(fd, "reason: ");
            Put(fd, state.reason);
            Put(fd, "\n");
        }
        Put(fd, "\nbacktrace of the crashing thread:\n");
        // Parent and child share the file offset, so what the child writes lands here and the
        // parent carries on after it.
        pid_t child = fork();
        if (child == 0) {
            Symbolise(fd, frames, count);
            TraceRecord(SignalName(sig), path);
            // Skips the exit handlers and static destructors, which must not run in a copy of a
            // crashed process.
            _exit(0);
        }
        int status = 0;
        // True when the fork failed or a signal killed the child. Some named frames may already be
        // in the report by then.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            // No names: the bare addresses still place the crash against the binary.
            for (int i = 0; i < count; ++i) {
                Put(fd, "  ");
                Hex(number, reinterpret_cast<unsigned long long>(frames[i]));
                Put(fd, number);
                Put(fd, "\n");
            }
        }
        Put(fd, "\nlast log lines:\n");
        // Walks the ring from oldest to newest. With 120 lines kept, i runs from 70 to 119, which
        // is slots 20 to 49 and then 0 to 19; with 3 kept it runs from 0 to 2.
        const unsigned end = state.nextLine.load();
        for (unsigned i = end > CrashReport::kLogLines ? end - CrashReport::kLogLines : 0; i < end; ++i) {
            Put(fd, "  ");
            Put(fd, state.lines[i % CrashReport::kLogLines]);
            Put(fd, "\n");
        }
        close(fd);

        char marker[1200];
        marker[0] = 0;
        std::strncat(marker, state.folder, sizeof marker - 64);
        std::strcat(marker, "/");
        std::strcat(marker, CrashReport::kMarkerName);
        // Holds the report's path for TakeLastCrash, and is written only once the report itself is
        // complete.
        if (int m = open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); m >= 0) {
            Put(m, path);
            close(m);
        }
        Put(STDERR_FILENO, "housemouse: crashed (");
        Put(STDERR_FILENO, SignalName(sig));
        Put(STDERR_FILENO, "); the crash report is ");
        Put(STDERR_FILENO, path);
        Put(STDERR_FILENO, "\n");
    } else {
        Put(STDERR_FILENO, "housemouse: crashed; no crash report could be written\n");
    }
    // Ends the process as the signal would have, so its parent sees the same exit.
    signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one takes effect when OnCrash
    // returns.
    raise(sig);
}

void OnTerminate() {
    // Not a signal handler: the exception can be asked for its text; the abort then writes the report.
    const char* what = "unknown exception";
    std::string text;
    if (auto e = std::current_exception()) {
        try {
            // Rethrowing is the way to get at the exception's type; one not derived from
            // std::exception keeps the default text.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            text = ex.what();
            what = text.c_str();
        } catch (...) {
        }
    } else {
        what = "std::terminate without an exception";
    }
    std::snprintf(state.reason, sizeof state.reason, "uncaught exception: %s", what);
    // Raises SIGABRT, so OnCrash writes the report with the reason stored above.
    std::abort();
}

void KeepLine(const LogLine& l) {
    const unsigned at = state.nextLine.load() % CrashReport::kLogLines;
    std::snprintf(state.lines[at], kLineBytes, "[%s] %s (%.*s:%d)", LogLevelName(l.level), l.text.c_str(),
                  static_cast<int>(l.file.size()), l.file.data(), l.line);
    // Raised after the text is in its slot, so a new line is counted only once it is whole.
    state.nextLine.fetch_add(1);
}
} // namespace

void CrashReport::Install(const std::string& folder, const std::vector<std::string>& commandLine) {
    // Without this a second Install would save OnCrash as the previous handler. It also clears the
    // trace descriptor, so SetTraceFd belongs after Install.
    Uninstall();
    std::snprintf(state.folder, sizeof state.folder, "%s", folder.c_str());
    std::string words;
    for (const auto& w : commandLine) words += (words.empty() ? "" : " ") + w;
    std::snprintf(state.header, sizeof state.header,
                  "housemouse crash report\nversion: %s\ncommit: %s\ncommand line: %s\n", BuildInfo::Version(),
                  *BuildInfo::Commit() ? BuildInfo::Commit() : "(not built from a checkout)", words.c_str());
    state.reason[0] = 0;
    state.nextLine = 0;
    state.crashing = false;
    // The first backtrace loads the unwinder; in the handler that load would not be safe.
    void* warm[2];
    backtrace(warm, 2);
    state.logSink = Log::AddSink(KeepLine);
    // A stack of its own, so an overflowed stack still gets its report.
    state.altStack.ss_sp = state.stackMemory;
    state.altStack.ss_size = sizeof state.stackMemory;
    state.altStack.ss_flags = 0;
    // Applies to the calling thread only. The memory is static, so it stays valid after Uninstall.
    sigaltstack(&state.altStack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = OnCrash;
    // SA_SIGINFO passes the siginfo that OnCrash reads the address from; SA_ONSTACK moves the
    // handler to the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &state.previous[i]);
    state.previousTerminate = std::set_terminate(OnTerminate);
    state.installed = true;
}

// Does nothing unless Install ran, so the saved handlers are never restored from an unfilled
// array.
void CrashReport::Uninstall() {
    if (!state.installed) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
    std::set_terminate(state.previousTerminate);
    Log::RemoveSink(state.logSink);
    state.logSink = 0;
    state.traceFd = -1;
    state.installed = false;
}

// The descriptor is borrowed and never closed here; its owner should pass -1 before closing it.
void CrashReport::SetTraceFd(int fd) {
    state.traceFd = fd;
}

std::string CrashReport::TakeLastCrash(const std::string& folder) {
    const auto marker = std::filesystem::path(folder) / kMarkerName;
    std::ifstream in(marker);
    if (!in) return {};
    std::string path;
    std::getline(in, path);
    in.close();
    std::error_code ec;
    // Removing the marker is what makes a crash be told once. A failed removal is ignored, and the
    // same path would come back next time.
    std::filesystem::remove(marker, ec);
    return path;
}
