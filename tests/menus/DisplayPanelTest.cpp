// The display page of Settings and what it sets: stored values read with one warning for a damaged one, the UI
// scale applied at once to every canvas, the switches reading ON or OFF, and text no smaller than 12 px.
#include "state/GameTestSupport.h"

#include "menus/DisplayPanel.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/DisplaySettings.h"

using gametest::GameTest;

namespace {
// Checks the display settings both as read from storage at start and as changed by the buttons of
// the page.
class DisplayPanelTest : public GameTest {
protected:
    // The screen size is shared by all tests in the process, so it is put back here or the smaller
    // window of one test would carry over into the next.
    void TearDown() override {
        Screen::SetSize(1920, 1080);
        GameTest::TearDown();
    }

    // The expectation reports a missing button but does not stop the function, so the null check
    // after it is needed before the label is read.
    static std::string LabelOf(const std::string& button) {
        GameObject* go = GameObject::Find(button);
        EXPECT_NE(go, nullptr) << button;
        if (!go || go->childCount() == 0) return {};
        auto* text = go->GetChild(0).GetComponent<Text>();
        return text ? text->text : std::string();
    }

    // Returns every warning in logged order. Comparing the whole list makes an extra warning fail
    // as well as a missing one.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (auto& l : log->lines())
            if (l.level == LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    // Presses the button component directly and fails if the press is not accepted. The frame
    // after it lets the screen respond before the next step.
    static void Tap(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->GetComponent<Button>()->Press()) << name;
        Frames(1);
    }

    // The wait lets the settings box finish growing before a button inside it is pressed.
    static void OpenDisplayPage() {
        Tap("OpenSettingsBtn");
        Seconds(1.5);
        Tap("OpenDisplayBtn");
    }
};

// Screen pixels of a text's letters: its size in reference pixels by its canvas's scale and every fit and scale
// on the way up.
float PixelHeight(const Text& text) {
    // A text of size 30 on a canvas with scale 0.5, inside one box fitted by 0.8, comes to 30 *
    // 0.5 * 0.8 = 12 pixels. A text with no canvas counts with scale 1.
    const auto* rt = text.gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    float px = static_cast<float>(text.fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
    // The walk starts at the text's own object, so its own fit and scale count as well as those of
    // its parents.
    for (const GameObject* go = &text.gameObject(); go; go = go->parent()) {
        if (const auto* r = go->GetComponent<RectTransform>()) px *= r->fitScale.y;
        px *= go->transform().localScale.y;
    }
    return px;
}
} // namespace

TEST_F(DisplayPanelTest, StoredValuesAreReadAtStartAndADamagedOneIsRefusedWithOneWarning) {
    struct Case {
        const char* key;
        const char* stored;
        int uiScale;
        bool captions;
        bool reducedMotion;
        const char* warning; // empty when taken as stored
    };
    // Text that is not a number falls back to the default, so "big" gives 100 and "yes" gives 0. A
    // number out of range goes to the nearest limit, so "400" gives 200 and "-3" gives 0. Both
    // kinds are reported once.
    const Case cases[] = {
        {"UiScale", "150", 150, false, false, ""},
        {"UiScale", "big", 100, false, false,
         "The stored UiScale needs a whole number from 75 to 200; 'big' ignored, using 100"},
        {"UiScale", "400", 200, false, false,
         "The stored UiScale needs a whole number from 75 to 200; '400' ignored, using 200"},
        {"Captions", "1", 100, true, false, ""},
        {"Captions", "yes", 100, false, false,
         "The stored Captions needs a whole number from 0 to 1; 'yes' ignored, using 0"},
        {"ReducedMotion", "1", 100, false, true, ""},
        {"ReducedMotion", "-3", 100, false, false,
         "The stored ReducedMotion needs a whole number from 0 to 1; '-3' ignored, using 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Stored before the game starts, because the settings are read at start.
        PlayerPrefs::SetString(c.key, c.stored);
        StartGameAt("MainMenu");
        EXPECT_EQ(DisplaySettings::UiScale(), c.uiScale);
        // The setting is a percentage and the canvas takes a factor, so 150 becomes 1.5.
        EXPECT_FLOAT_EQ(Canvas::uiScale(), static_cast<float>(c.uiScale) / 100.0f);
        EXPECT_EQ(DisplaySettings::Captions(), c.captions);
        EXPECT_EQ(DisplaySettings::ReducedMotion(), c.reducedMotion);
        if (*c.warning) {
            EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(Warnings().empty());
        }
        // Gives the next case a new game without this case's stored value or warnings. The closing
        // SetUp also leaves the framework a live fixture to tear down after the last case.
        TearDown();
        SetUp();
    }
}

TEST_F(DisplayPanelTest, TheScaleStepsApplyAtOnceAndTheSwitchesSayOnOrOff) {
    StartGameAt("MainMenu");
    OpenDisplayPage();
    EXPECT_EQ(LabelOf("CaptionsButton"), "Captions: OFF");
    EXPECT_EQ(LabelOf("ReducedMotionButton"), "Reduced motion: OFF");
    const Text& value = *GameObject::Find("UiScaleValue")->GetComponent<Text>();
    const Canvas& canvas = *value.gameObject().GetComponent<RectTransform>()->canvas();
    // Both sizes are taken before any step, since the checks below compare against them and not
    // against fixed pixel values.
    const float unitBefore = canvas.scaleFactor(), textBefore = PixelHeight(value);
    // One step is 25, so two taps lead from 100 over 125 to 150.
    Tap("UiScaleUp");
    Tap("UiScaleUp");
    EXPECT_EQ(GameObject::Find("UiScaleValue")->GetComponent<Text>()->text, "UI scale 150 %");
    EXPECT_EQ(PlayerPrefs::GetString("UiScale"), "150");
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), unitBefore * 1.5f) << "the canvas grew in the same frame";
    // The box is fitted beside the big banner, so its text grows by less than the scale, but grows.
    EXPECT_GT(PixelHeight(value), textBefore * 1.1f);
    // Four more steps would make 250, so the last two taps meet the limit of 200.
    for (int i = 0; i < 4; ++i) Tap("UiScaleUp");
    EXPECT_EQ(DisplaySettings::UiScale(), 200) << "no further than 200 %";
    // Eight steps down from 200 would reach 0. The lower limit of 75 is met after five.
    for (int i = 0; i < 8; ++i) Tap("UiScaleDown");
    EXPECT_EQ(DisplaySettings::UiScale(), 75) << "no smaller than 75 %";

    Tap("CaptionsButton");
    Tap("ReducedMotionButton");
    EXPECT_EQ(LabelOf("CaptionsButton"), "Captions: ON");
    EXPECT_EQ(LabelOf("ReducedMotionButton"), "Reduced motion: ON");
    EXPECT_EQ(PlayerPrefs::GetString("Captions"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("ReducedMotion"), "1");
    Tap("CloseDisplayBtn");
    // A closed page may be gone or merely inactive, and either passes.
    EXPECT_FALSE(GameObject::Find("DisplayPanel") && GameObject::Find("DisplayPanel")->activeInHierarchy());
    EXPECT_TRUE(GameObject::Find("SettingPanel")->activeInHierarchy()) << "back on the settings page";
}

// At 100 % in a 1280x720 window every text of the menus and of play is at least 12 px tall.
TEST_F(DisplayPanelTest, AtTheDefaultScaleNoTextIsSmallerThanTwelvePixelsAt1280x720) {
    // Set before the game starts, so the first layout already uses this window size.
    Screen::SetSize(1280, 720);
    // Runs one frame first so that a page just opened is laid out before it is measured.
    auto check = [](const std::string& where) {
        Frames(1);
        for (Text* t : FindObjectsOfType<Text>()) {
            // Hidden and empty texts draw no letters, so their size does not matter here.
            if (!t->isActiveAndEnabled() || t->text.empty()) continue;
            EXPECT_GE(PixelHeight(*t), 12.0f) << where << ": " << t->gameObject().name << " '" << t->text << "'";
        }
    };
    StartGameAt("MainMenu");
    check("main menu");
    OpenDisplayPage();
    check("display page");
    PlayFromMainMenu(0);
    Seconds(1.0);
    check("play");
}
