/*
 * Rebinds keys and pad buttons and changes the look and sprint settings; ControlSettings holds the
 * values and Refresh redraws the labels from them. A rebind spans several frames: Choose puts the
 * row in capturing_, Update calls Capture until a fitting press arrives, and EndCapture clears the
 * row. The close button is off during the wait and is given back by a later Update through
 * closeBack_.
 */
#include "menus/ControlsPage.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
constexpr const char* kCancelKey = "Escape";

// Searching backwards from position 0 can match only at the start, so this is a plain prefix test.
bool IsPadKey(const std::string& key) {
    return key.rfind("Pad ", 0) == 0;
}
} // namespace

void ControlsPage::Open() {
    if (SettingPanel) SettingPanel->SetActive(false);
    if (Panel) Panel->SetActive(true);
    if (Status) Status->text = "Choose an action to change its key.";
    Refresh();
}

void ControlsPage::Close() {
    // A wait left open would outlive the page and could bind a later press. The empty status
    // leaves the status line as it is.
    if (capturing_ >= 0) EndCapture("");
    if (Panel) Panel->SetActive(false);
    if (SettingPanel) SettingPanel->SetActive(true);
}

void ControlsPage::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    capturing_ = index;
    // For a row chosen in frame 100, Capture starts at 101, so the press that chose the row is not
    // taken as its new key.
    capturedFrom_ = Time::frameCount() + 1;
    // Escape cancels the wait; it must not close the page too.
    if (CloseButton) CloseButton->interactable = false;
    closeBack_ = false;
    const Row& row = rows[static_cast<size_t>(index)];
    const char* label = ControlSettings::Info(row.action).label;
    if (Status)
        Status->text =
            std::string(row.pad ? "Press a controller button for " : "Press a key for ") + label + " (Escape cancels).";
    Refresh();
}

void ControlsPage::EndCapture(const std::string& status) {
    capturing_ = -1;
    closeBack_ = true;
    if (Status && !status.empty()) Status->text = status;
    Refresh();
}

void ControlsPage::Capture() {
    if (Time::frameCount() < capturedFrom_) return;
    const Row& row = rows[static_cast<size_t>(capturing_)];
    // Cancel is looked for in a pass of its own, so it wins over any other key pressed in the same
    // frame, and it ends the wait for pad rows too.
    for (const std::string& key : Input::KeysDownThisFrame()) {
        if (key == kCancelKey) {
            EndCapture("Unchanged.");
            return;
        }
    }
    for (const std::string& key : Input::KeysDownThisFrame()) {
        // A press on the wrong kind of device is skipped and the wait goes on.
        if (IsPadKey(key) != row.pad) continue;
        // An empty result means the key was bound; otherwise it is the reason for the refusal.
        // Either way the wait ends, and another try needs the row chosen again.
        const std::string refused = ControlSettings::Bind(row.action, key);
        const char* label = ControlSettings::Info(row.action).label;
        if (!refused.empty()) {
            Log::Info("Controls: " + refused);
            EndCapture("Not changed: " + refused + ".");
        } else {
            EndCapture(std::string(label) + " is now " +
                       (row.pad ? ControlSettings::PadName(row.action) : ControlSettings::KeyName(row.action)) + ".");
        }
        return;
    }
}

void ControlsPage::Update() {
    // Checked before Capture runs, so a wait that Capture ends in this call gives the button back
    // in the next Update at the earliest.
    if (closeBack_ && capturing_ < 0) {
        if (CloseButton) CloseButton->interactable = true;
        closeBack_ = false;
    }
    if (capturing_ >= 0) Capture();
}

void ControlsPage::SensitivityDown() {
    ControlSettings::SetLookSensitivity(ControlSettings::LookSensitivity() - kSensitivityStep);
    Refresh();
}
void ControlsPage::SensitivityUp() {
    ControlSettings::SetLookSensitivity(ControlSettings::LookSensitivity() + kSensitivityStep);
    Refresh();
}
void ControlsPage::ToggleInvert() {
    ControlSettings::SetInvertLookY(!ControlSettings::InvertLookY());
    Refresh();
}
void ControlsPage::ToggleSprintMode() {
    const bool toggle = ControlSettings::sprintMode() == ControlSettings::SprintMode::Toggle;
    ControlSettings::SetSprintMode(toggle ? ControlSettings::SprintMode::Hold : ControlSettings::SprintMode::Toggle);
    Refresh();
}
void ControlsPage::ResetDefaults() {
    if (capturing_ >= 0) EndCapture("");
    ControlSettings::ResetBindings();
    if (Status) Status->text = "Every key and button is back to its default.";
    Refresh();
}

std::string ControlsPage::RowText(const Row& row) const {
    const char* label = ControlSettings::Info(row.action).label;
    // Compares addresses, so the row passed in must be the element of rows itself; a copy would
    // never show as waiting.
    if (capturing_ >= 0 && &rows[static_cast<size_t>(capturing_)] == &row)
        return std::string(label) + (row.pad ? " (pad)" : "") + ": ...";
    if (row.pad) return std::string(label) + " (pad): " + ControlSettings::PadName(row.action);
    return std::string(label) + ": " + ControlSettings::KeyName(row.action);
}

void ControlsPage::Refresh() {
    for (const Row& row : rows)
        if (row.label) row.label->text = RowText(row);
    if (SensitivityLabel)
        SensitivityLabel->text = "Look speed " + std::to_string(ControlSettings::LookSensitivity()) + "%";
    if (InvertLabel) InvertLabel->text = std::string("Invert look: ") + (ControlSettings::InvertLookY() ? "ON" : "OFF");
    if (SprintLabel)
        SprintLabel->text = std::string("Sprint: ") +
                            (ControlSettings::sprintMode() == ControlSettings::SprintMode::Toggle ? "toggle" : "hold");
}
