/*
 * Turns the display page's buttons into DisplaySettings changes. Each change reads the present
 * value, stores the new one and calls Show, which reads the settings again, so the labels give
 * what was stored rather than what was asked for. Opening and closing swap this page with the
 * settings page.
 */
#include "menus/DisplayPanel.h"

#include "state/DisplaySettings.h"

#include <string>

namespace {
// A switch says its state in words, not by colour alone.
void Label(const Ref<Button>& button, const std::string& what, bool on) {
    // The caption is expected on the button's first child. The count is checked before
    // GetChild(0), so a button without children is simply left alone.
    if (!button || button->gameObject().childCount() == 0) return;
    if (auto* text = button->gameObject().GetChild(0).GetComponent<Text>())
        text->text = what + ": " + (on ? "ON" : "OFF");
}
} // namespace

void DisplayPanel::DeclareOperations(Operations<DisplayPanel>& ops) {
    ops.Add("OpenDisplayBtn", &DisplayPanel::OpenDisplayBtn);
    ops.Add("CloseDisplayBtn", &DisplayPanel::CloseDisplayBtn);
    ops.Add("UiScaleDown", &DisplayPanel::UiScaleDown);
    ops.Add("UiScaleUp", &DisplayPanel::UiScaleUp);
    ops.Add("CaptionsBtn", &DisplayPanel::CaptionsBtn);
    ops.Add("ReducedMotionBtn", &DisplayPanel::ReducedMotionBtn);
}

void DisplayPanel::Show() {
    if (UiScaleValue) UiScaleValue->text = "UI scale " + std::to_string(DisplaySettings::UiScale()) + " %";
    Label(CaptionsButton, "Captions", DisplaySettings::Captions());
    Label(ReducedMotionButton, "Reduced motion", DisplaySettings::ReducedMotion());
}

// Opens over the settings page, at once: a page turn rather than a new panel.
void DisplayPanel::OpenDisplayBtn() {
    // Filled in before the panel is activated, so it never appears with values from an earlier
    // visit.
    Show();
    if (Panel) Panel->SetActive(true);
    if (SettingsPage) SettingsPage->SetActive(false);
}

void DisplayPanel::CloseDisplayBtn() {
    if (Panel) Panel->SetActive(false);
    if (SettingsPage) SettingsPage->SetActive(true);
}

void DisplayPanel::UiScaleDown() {
    DisplaySettings::SetUiScale(DisplaySettings::UiScale() - DisplaySettings::kUiScaleStep);
    Show();
}

void DisplayPanel::UiScaleUp() {
    DisplaySettings::SetUiScale(DisplaySettings::UiScale() + DisplaySettings::kUiScaleStep);
    Show();
}

void DisplayPanel::CaptionsBtn() {
    DisplaySettings::SetCaptions(!DisplaySettings::Captions());
    Show();
}

void DisplayPanel::ReducedMotionBtn() {
    DisplaySettings::SetReducedMotion(!DisplaySettings::ReducedMotion());
    Show();
}
