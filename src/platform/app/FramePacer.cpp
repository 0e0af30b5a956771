/*
 * Chooses the frame cap and holds the loop to it. The constructor turns the cap into a period;
 * after each frame Wait moves next_ on by that period and sleeps until then. With a cap of 0 Wait
 * returns at once.
 */
#include "platform/app/FramePacer.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

int FramePacer::ChooseCap(std::optional<int> option, std::optional<int> stored, bool vsync, int refreshHz) {
    if (option) return *option;
    if (stored) return *stored;
    if (vsync && refreshHz > 0) return refreshHz;
    return kDefaultFps;
}

std::optional<int> FramePacer::ParseCap(const std::string& text) {
    // Caught first, since strtol would read empty text as 0, which means uncapped.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || n < 0 || n > 1000) return std::nullopt;
    return static_cast<int>(n);
}

FramePacer::FramePacer(int maxFps, std::function<Clock::time_point()> now,
                       std::function<void(Clock::time_point)> sleepUntil)
    : maxFps_(maxFps > 0 ? maxFps : 0), now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {
    if (!now_) now_ = [] { return Clock::now(); };
    if (!sleepUntil_) sleepUntil_ = [](Clock::time_point t) { std::this_thread::sleep_until(t); };
    if (maxFps_ > 0)
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps_));
}

void FramePacer::Wait() {
    if (maxFps_ == 0) return;
    Clock::time_point now = now_();
    // next_ is when the frame now ending began its slot; the first frame only starts the count.
    if (!started_) {
        started_ = true;
        next_ = now;
        return;
    }
    next_ += period_;
    // At 50 fps the period is 20 ms: counting from 0, a frame ending at 12 sleeps until 20; the
    // next, ending at 47, is past 40, so the slot after it starts at 47.
    if (next_ <= now) {
        next_ = now;
        return;
    }
    sleepUntil_(next_);
}
