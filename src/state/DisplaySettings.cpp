/*
 * Holds the display choices in one engine-context record that the getters read directly. Each
 * setter updates that record and saves it to the preference store at once. Until Load has run, the
 * getters return the defaults set in the record.
 */
#include "state/DisplaySettings.h"

#include "platform/core/EngineContext.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/StoredNumber.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <string>

namespace {
struct State {
    int uiScale = 100;
    bool captions = false;
    bool reducedMotion = false;
};
State& st() {
    return EngineContext::Value<State>();
}

// The scale is kept as a percentage and handed on as a factor, so 125 becomes 1.25.
void ApplyUiScale() {
    Canvas::SetUiScale(static_cast<float>(st().uiScale) / 100.0f);
}

void Store(const char* key, int value) {
    PlayerPrefs::SetString(key, std::to_string(value));
    PlayerPrefs::Save();
}
} // namespace

void DisplaySettings::Load() {
    st().uiScale = StoredNumber::ReadAndWarn(UiScaleKey, kMinUiScale, kMaxUiScale, 100).value;
    st().captions = StoredNumber::ReadAndWarn(CaptionsKey, 0, 1, 0).value == 1;
    st().reducedMotion = StoredNumber::ReadAndWarn(ReducedMotionKey, 0, 1, 0).value == 1;
    ApplyUiScale();
}

int DisplaySettings::UiScale() {
    return st().uiScale;
}

// Clamping before the store keeps the saved value inside the range Load accepts: 250 is kept,
// saved and applied as 200.
void DisplaySettings::SetUiScale(int percent) {
    st().uiScale = std::clamp(percent, kMinUiScale, kMaxUiScale);
    Store(UiScaleKey, st().uiScale);
    ApplyUiScale();
}

bool DisplaySettings::Captions() {
    return st().captions;
}

void DisplaySettings::SetCaptions(bool on) {
    st().captions = on;
    Store(CaptionsKey, on ? 1 : 0);
}

bool DisplaySettings::ReducedMotion() {
    return st().reducedMotion;
}

void DisplaySettings::SetReducedMotion(bool on) {
    st().reducedMotion = on;
    Store(ReducedMotionKey, on ? 1 : 0);
}
