// Captions of the sounds of play a player must react to: each shows its line for two seconds low in
// the view, with an arrow towards a source off screen, and none shows while captions are off.
#include "state/GameTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/MouseController.h"
#include "level/CaptionBoard.h"
#include "level/HudRects.h"
#include "level/MouseTrap.h"
#include "level/TimeHandler.h"
#include "level/UIManager.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "state/DisplaySettings.h"

#include <functional>

using gametest::GameTest;

namespace {
class CaptionsTest : public GameTest {
protected:
    static CaptionBoard& Board() { return *CaptionBoard::instance; }

    // A world point `side` (1 right, -1 left) of the play camera, far enough to be off screen.
    static Vector3 BesideTheView(float side) {
        const Transform& cam = Camera::main()->gameObject().transform();
        return cam.position() + cam.forward() * 4.0f + cam.right() * (40.0f * side);
    }

    static void ExpectShown(const std::string& text) {
        EXPECT_EQ(Board().shownText(), text);
        const Rect box = Board().Box->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_LT(box.center().y, static_cast<float>(Screen::height()) * 0.5f) << "in the lower half of the view";
    }
};
} // namespace

TEST_F(CaptionsTest, EachSoundToReactToShowsItsLineForTwoSecondsWithTheArrowTowardsItsSource) {
    DisplaySettings::SetCaptions(true);
    PlayFromMainMenu(9); // the level with the fight
    auto& gp = *GamePlayHandler::instance;
    ASSERT_TRUE(gp.Cat);
    auto& enemy = *gp.Cat->GetComponent<EnemyController>();
    auto& mouse = *gp.Player->GetComponent<MouseController>();
    auto traps = FindObjectsOfType<MouseTrap>();
    ASSERT_FALSE(traps.empty());
    MouseTrap& trap = *traps.front();

    struct Case {
        const char* line;
        std::function<void()> sound;
        float side; // where the source is put first: 1 right of the view, -1 left, 0 where it is (no arrow)
    };
    const Case cases[] = {
        {"Cat strikes", [&] { enemy.CallOperation("ProcessForAttack"); }, 1.0f},
        {"Cat is hit", [&] { enemy.GetDamage(1.0f); }, -1.0f},
        {"You are hurt", [&] { mouse.DeductHealth(1); }, 0.0f},
        {"10 seconds left", [&] { TimeHandler::instance->timeLeft = TimeHandler::kWarnAt + 0.05f; }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.side != 0.0f) {
            enemy.gameObject().transform().SetPosition(BesideTheView(c.side));
            trap.gameObject().transform().SetPosition(BesideTheView(c.side));
        }
        c.sound();
        Frames(6);
        ExpectShown(c.line);
        const Vector2 arrow = Board().arrowDirection();
        if (c.side == 0.0f) {
            EXPECT_EQ(arrow, Vector2(0.0f)) << "no arrow for a sound of the mouse itself";
        } else {
            EXPECT_GT(arrow.x * c.side, 0.8f)
                << "the arrow points " << (c.side > 0 ? "right" : "left") << ": " << arrow.x << ", " << arrow.y;
        }
        Seconds(1.5);
        EXPECT_EQ(Board().shownText(), c.line) << "still shown";
        Seconds(0.6);
        EXPECT_EQ(Board().shownText(), "") << "gone after two seconds";
    }

    // The trap, off to the left: its caption, then the mouse's hurt as it catches it, and the level's fail.
    trap.gameObject().transform().SetPosition(BesideTheView(-1.0f));
    trap.CatchMouse();
    Frames(2);
    ExpectShown("Trap snaps shut");
    EXPECT_LT(Board().arrowDirection().x, -0.8f) << "the arrow points left";
    Seconds(0.3);
    ExpectShown("You are hurt");
    Seconds(2.5);
    ExpectShown("Level failed");
    Seconds(2.1); // the panel holds the game still; the caption goes in real time all the same
    EXPECT_EQ(Board().shownText(), "");
}

TEST_F(CaptionsTest, TheWinShowsItsCaptionAndNothingShowsWithCaptionsOff) {
    DisplaySettings::SetCaptions(true);
    PlayFromMainMenu(2);
    UIManager::instance->OpenLevelComplete();
    Frames(1);
    ExpectShown("Level complete");
    Restart();

    DisplaySettings::SetCaptions(false);
    PlayFromMainMenu(2);
    GamePlayHandler::instance->Player->GetComponent<MouseController>()->DeductHealth(1);
    UIManager::instance->OpenLevelComplete();
    Frames(2);
    EXPECT_EQ(Board().shownText(), "");
}

// The player reads a caption while steering: on every screen shape the line keeps off the mouse's body, the
// banner and the hint line, whatever part of the lower view the mouse stands in.
TEST_F(CaptionsTest, TheLineKeepsOffTheMouseOnEveryScreenShape) {
    DisplaySettings::SetCaptions(true);
    PlayFromMainMenu(0);
    struct Shape {
        int width, height;
    };
    for (Shape size : {Shape{1280, 720}, Shape{1024, 768}, Shape{720, 1280}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Screen::SetSize(size.width, size.height);
        CaptionBoard::Say("You are hurt");
        Frames(3);
        ASSERT_EQ(Board().shownText(), "You are hurt");
        Rect mouse;
        ASSERT_TRUE(HudRects::Mouse(mouse));
        const Rect box = Board().Box->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_FALSE(box.Overlaps(mouse))
            << "box " << box.x << "," << box.y << " " << box.width << "x" << box.height << " mouse " << mouse.x << ","
            << mouse.y << " " << mouse.width << "x" << mouse.height;
        EXPECT_TRUE(HudRects::Screen().Holds(box));
        for (const Rect& banner : BannerClearance::BannerRects(false)) EXPECT_FALSE(box.Overlaps(banner));
        Rect hint;
        if (HudRects::Footprint(*GameObject::Find("ControlsHintBar"), hint)) {
            EXPECT_FALSE(box.Overlaps(hint));
        }
        Seconds(2.1);
    }
}
