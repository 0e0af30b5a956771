// The Controls page opened from Settings: a row per action showing its key (and per pad action its button);
// choosing a row waits for the next key or button (Escape cancels) and binds it unless another action holds it,
// which the status line then names. Also the look speed, the look's up and down, sprint held or toggled, and
// "reset to defaults". Every change is stored at once (ControlSettings).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/ControlSettings.h"

#include <cstdint>
#include <string>
#include <vector>

class ControlsPage : public Component {
    HM_COMPONENT(ControlsPage)

public:
    static constexpr int kSensitivityStep = 10;
    struct Row {
        ControlSettings::Action action;
        bool pad = false;
        Ref<Text> label;
    };

    Ref<GameObject> Panel;        // this page
    Ref<GameObject> SettingPanel; // the page it was opened from, shown again when it closes
    Ref<Button> CloseButton;
    std::vector<Row> rows;
    Ref<Text> Status;
    Ref<Text> SensitivityLabel;
    Ref<Text> InvertLabel;
    Ref<Text> SprintLabel;

    void Open();
    void Close();
    // Waits for the next key (the next pad button for a pad row) for the row at `index`.
    void Choose(int index);
    void SensitivityDown();
    void SensitivityUp();
    void ToggleInvert();
    void ToggleSprintMode();
    void ResetDefaults();

    // The row waiting for a key, or -1.
    int capturing() const { return capturing_; }

    void Start() override { Refresh(); }
    void Update() override;

private:
    void Capture();
    void EndCapture(const std::string& status);
    void Refresh();
    std::string RowText(const Row& row) const;

    int capturing_ = -1;
    int64_t capturedFrom_ = 0; // the frame after the one the row was chosen in
    bool closeBack_ = false;   // give the close button back next frame, so the Escape that cancelled stays spent
};
