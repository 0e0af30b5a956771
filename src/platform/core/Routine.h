// Timed routines as C++20 coroutines: co_await WaitForSeconds{d} (scaled time), NextFrame{} and friends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

// What a suspended routine waits for; checked once a frame by the scheduler.
struct RoutineWait {
    // Tells which field below counts: until for the two time kinds, frame or predicate for theirs.
    enum class Kind { None, ScaledTime, UnscaledTime, Frame, Predicate } kind = Kind::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> predicate;
};

// Owns a coroutine frame and destroys it unless Release has handed it over; move-only, so that one
// frame has one owner.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Calling a routine runs none of its body; that starts with the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The frame outlives the end of the body, so done() and error can still be read; the owner
        // must destroy it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The exception is kept here instead of leaving resume(), so whoever resumes the routine
        // has to look at error.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            // The old frame goes first, or its handle would be lost and the frame would leak.
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // The caller now owns the frame and must destroy it.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_;
};

// Handle of a started routine, for StopCoroutine.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class Setup> struct RoutineAwaiter {
    Setup setup;
    bool await_ready() const noexcept { return false; }
    // Setup fills in the wait directly, so a new condition needs no awaiter type of its own.
    void await_suspend(Routine::Handle h) { setup(h.promise().wait); }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    // Suspends even for zero seconds.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // A predicate that is already true goes on without suspending; an empty one suspends.
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
