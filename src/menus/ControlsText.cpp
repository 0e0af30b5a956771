/*
 * Picks the text for the last used device at start and each frame, writing only a changed one.
 */
#include "menus/ControlsText.h"

#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/ui/Text.h"

void ControlsText::Show() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    const std::string& wanted = Gamepad::lastUsed() ? padText : keysText;
    if (text->text != wanted) text->text = wanted;
}
