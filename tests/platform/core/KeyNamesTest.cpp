// Key names between SDL's own form (kept in settings) and the Input facade's, as the window feeds keys.
#include "platform/core/KeyNames.h"

#include <gtest/gtest.h>

TEST(KeyNames, SdlNamesInAnyCaseGiveTheKeyTheWindowFeedsAndBack) {
    struct Case {
        const char* sdl;   // as stored or typed
        const char* input; // as the window names the key
        const char* back;  // SDL's own name of it
    };
    const Case cases[] = {
        {"Left Ctrl", "Left Ctrl", "Left Ctrl"},
        {"left shift", "Left Shift", "Left Shift"},
        {"w", "W", "W"},
        {"PrintScreen", "Printscreen", "PrintScreen"},
        {"Keypad 8", "Keypad 8", "Keypad 8"},
        {"F5", "F5", "F5"},
        {";", ";", ";"},
        {"Space", "Space", "Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        EXPECT_EQ(KeyNames::InputKey(c.sdl), c.input);
        EXPECT_EQ(KeyNames::SdlName(c.input), c.back);
        std::string lowered = c.back;
        for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(KeyNames::FromWindow(lowered), c.input) << "the window's lowered name";
    }
    for (const char* unknown : {"Banana", "", "Pad A"}) {
        EXPECT_EQ(KeyNames::InputKey(unknown), "") << unknown;
        EXPECT_EQ(KeyNames::SdlName(unknown), "") << unknown;
    }
}
