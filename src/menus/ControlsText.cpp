/*
 * Puts the current control names into help texts and keeps the shown text in step with the device
 * last used. Show runs at the start and on every update, so a new binding or device appears
 * without anyone having to announce it.
 */
#include "menus/ControlsText.h"

#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/ui/Text.h"
#include "state/ControlSettings.h"

std::string ControlsText::Filled(const std::string& text) {
    std::string out = text;
    // In toggle mode a press flips sprint: nothing is held.
    const std::string verb = ControlSettings::sprintMode() == ControlSettings::SprintMode::Toggle ? "Press" : "Hold";
    for (size_t at = out.find("{Hold}"); at != std::string::npos; at = out.find("{Hold}", at + verb.size()))
        out.replace(at, 6, verb);
    for (const auto& info : ControlSettings::Actions()) {
        for (bool pad : {false, true}) {
            const std::string mark = std::string(pad ? "{Pad." : "{Key.") + info.name + "}";
            const std::string bound =
                pad ? ControlSettings::PadText(info.action) : ControlSettings::KeyText(info.action);
            // The search resumes behind the inserted name, so a name containing the mark could not
            // make it loop forever.
            for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + bound.size()))
                out.replace(at, mark.size(), bound);
        }
    }
    return out;
}

void ControlsText::Show() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    const std::string wanted = Filled(Gamepad::lastUsed() ? padText : keysText);
    // Written only when it differs, as this runs on every update.
    if (text->text != wanted) text->text = wanted;
}
