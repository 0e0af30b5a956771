// Holds the window loop to a frame rate: after each frame it sleeps out what is left of that frame's share of
// time, so a fast machine (or a driver whose vsync does not wait) does not spin a core for frames nobody sees.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The preference key of the stored cap (frames per second, 0 = uncapped).
    static constexpr const char* kPreferenceKey = "MaxFps";
    // Used when nothing chooses a cap and vsync does not hold the loop to the display.
    static constexpr int kDefaultFps = 60;

    // The cap: `--max-fps` when given, else the stored setting, else the display's refresh when vsync is on and
    // the display reports one, else kDefaultFps. 0 means uncapped.
    static int ChooseCap(std::optional<int> option, std::optional<int> stored, bool vsync, int refreshHz);
    // A cap from text (the option or the stored value): a whole number from 0 to 1000, else nothing.
    static std::optional<int> ParseCap(const std::string& text);

    // `now` and `sleepUntil` default to the steady clock and the thread sleep.
    explicit FramePacer(int maxFps, std::function<Clock::time_point()> now = {},
                        std::function<void(Clock::time_point)> sleepUntil = {});

    // Once a frame, after the swap: returns when the frame's slot is over. A frame that overran its slot starts
    // the next slot at once, without a burst of short frames to catch up.
    void Wait();
    int maxFps() const { return maxFps_; }

private:
    int maxFps_;
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
    std::function<Clock::time_point()> now_;
    std::function<void(Clock::time_point)> sleepUntil_;
};
