#include "qa/TapPacer.h"

#include "platform/core/Time.h"
#include "platform/ui/UiInput.h"

namespace {
constexpr float kTapEvery = 0.25f;    // unscaled seconds between two taps of one button
constexpr float kAttackEvery = 0.42f; // between two attack presses: a swing takes 0.4 s
} // namespace

bool TapPacer::Tap(const std::string& name) {
    double now = Time::unscaledTime();
    float every = (name == "Stickbtn" || name == "KnifeBtn") ? kAttackEvery : kTapEvery;
    auto it = last_.find(name);
    if (it != last_.end() && now - it->second < every) return false;
    last_[name] = now;
    return UiInput::TapByName(name) == "ok";
}
