// Level bring-up, cut-scenes, the closing sequence, wins and the item actions of the orchestrator.
#include "LevelTestSupport.h"

#include "platform/core/Tween.h"
#include "platform/ui/Text.h"

#include <cmath>

using namespace level_test;

namespace {
// Brings a level up through the rig, then steps time or calls the handler's methods directly, and
// reads back which objects are active, what the texts say and which calls the probes logged. A
// level's settings are written into the config before Play, because bring-up acts on them.
// Cut-scene lengths are checked from both sides, just before and just after their end. The table
// tests have fixtures of their own, since a parameterised suite needs a class that carries its
// parameter type.
class BringUpTest : public LevelRigTest {};

struct BringUpCase {
    int level;
    bool traps;
    bool cat;
    bool caveDoor;
};

class BringUpByLevel : public LevelRigTest, public ::testing::WithParamInterface<BringUpCase> {};

TEST_P(BringUpByLevel, SwitchesOnWhatTheLevelNeeds) {
    const BringUpCase& c = GetParam();
    Config().levels[c.level].traps = c.traps;
    Config().levels[c.level].cat = c.cat;
    Config().levels[c.level].caveDoor = c.caveDoor;
    Play(c.level);
    EXPECT_EQ(Handler().CaveDoor->activeSelf(), c.caveDoor);
    EXPECT_EQ(Handler().MouseTraps->activeSelf(), c.traps);
    EXPECT_EQ(Handler().Cat->activeSelf(), c.cat);
    for (int i = 0; i < static_cast<int>(Handler().levels.size()); ++i)
        EXPECT_EQ(Handler().levels[i].LevelHandler->activeSelf(), i == c.level) << "level objects " << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, BringUpByLevel,
                         ::testing::Values(BringUpCase{0, false, false, false}, BringUpCase{3, true, false, false},
                                           BringUpCase{4, false, false, true}, BringUpCase{9, true, true, true}),
                         [](const auto& tp) { return "Level" + std::to_string(tp.param.level); });

TEST_F(BringUpTest, WithoutOpeningCutScenePlayStartsInTheFirstFrame) {
    Play(2, 1);
    GameObject& player = Player();
    EXPECT_TRUE(player.activeSelf());
    EXPECT_NEAR(player.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(player.transform().eulerAngles().y, 60.0f, 1e-3f);
    EXPECT_EQ(player.GetChild(0).GetChild(0).GetComponent<SkinnedMeshRenderer>()->material.name, "Fur1");
    EXPECT_TRUE(Handler().PlayerCam->activeSelf());
    EXPECT_TRUE(Handler().TimeHandler->activeSelf());
    EXPECT_FALSE(Ui().ObjectivePanelStart->activeSelf()) << "the start panel must not stay over play";
    EXPECT_TRUE(Ui().MainPanel->enabled());
    // Taken once Play has returned. The probe's time stamp must fall 0.01 s later, give or take
    // one frame of 1/60 s, as a delayed call can only land on a frame.
    double playStart = Time::time();
    EXPECT_TRUE(Probes().afterCutCam.empty());
    Frames(2);
    ASSERT_EQ(Probes().afterCutCam.size(), 1u);
    EXPECT_EQ(Probes().afterCutCam[0].first, 2);
    EXPECT_NEAR(Probes().afterCutCam[0].second - playStart, 0.01, 1.0 / 60.0 + 1e-6);
}

TEST_F(BringUpTest, OpeningCutScenePlaysThenStartsPlay) {
    Config().levels[5].startCut = 2.0f;
    Play(5);
    GameObject& cut = *Handler().levels[5].StartCutCam;
    EXPECT_TRUE(cut.activeSelf());
    EXPECT_FALSE(Player().activeSelf());
    EXPECT_TRUE(Ui().ObjectivePanelStart->activeSelf());
    EXPECT_FALSE(Handler().TimeHandler->activeSelf());
    EXPECT_FALSE(Ui().MainPanel->enabled()) << "no controls over the opening cut-scene";
    Seconds(1.9);
    EXPECT_FALSE(Player().activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(cut.activeSelf());
    EXPECT_TRUE(Player().activeSelf());
    EXPECT_FALSE(Ui().ObjectivePanelStart->activeSelf());
    EXPECT_TRUE(Ui().MainPanel->enabled());
    // Time runs on well past the start of play to catch a second call to the level script; one is
    // all it may get.
    Seconds(3.0);
    EXPECT_EQ(Probes().afterCutCam.size(), 1u);
}

TEST_F(BringUpTest, SkipDuringCutSceneStartsPlayOnceAndOnlyOnce) {
    Config().levels[1].startCut = 4.0f;
    Play(1);
    Seconds(0.5);
    ASSERT_EQ(UiInput::TapByName("SkipCutCam"), "ok");
    EXPECT_FALSE(Handler().levels[1].StartCutCam->activeSelf());
    EXPECT_TRUE(Player().activeSelf());
    // Moved away from the start so that being put back would show in x.
    Player().transform().SetPosition(Vector3(7.0f, 0.5f, 7.0f));
    Handler().SkipCutCam(); // a second skip is ignored: the player is not put back
    EXPECT_NEAR(Player().transform().position().x, 7.0f, 1e-4f);
    Seconds(5.0); // past the cut-scene's own end
    // The cut-scene was skipped 0.5 s into its 4 s, so its own end falls within the 5 s just run;
    // had that started play again, the probe would hold two calls.
    EXPECT_EQ(Probes().afterCutCam.size(), 1u);
}

TEST_F(BringUpTest, LevelScriptMissingIsSkippedSilently) {
    Play(3);
    // The script's delayed call comes only after Play has returned, so the script can vanish while
    // that call is still due, and the handler has to cope with finding none.
    Destroy(*Handler().levels[3].LevelHandler->GetComponent<LevelScript>());
    Frames(1);
    Handler().SkipCutCam(); // already played: nothing
    EXPECT_TRUE(Player().activeSelf());
}

TEST_F(BringUpTest, CharacterOutsideTheMaterialListKeepsTheBody) {
    // Index 7 lies past the end of the materials, so it has to be checked before use, and the body
    // keeps what it had.
    Play(0, 7);
    EXPECT_TRUE(Player().activeSelf());
    EXPECT_EQ(Player().GetChild(0).GetChild(0).GetComponent<SkinnedMeshRenderer>()->material.name, "Default");
}

TEST_F(BringUpTest, PickablesTurnBackAndForthForever) {
    Play(1);
    GameObject& item = *Handler().levels[1].Pickables[0];
    Seconds(3.0);
    EXPECT_NEAR(item.transform().localEulerAngles().y, 180.0f, 2.0f);
    Seconds(3.0);
    float back = item.transform().localEulerAngles().y;
    // An angle back near zero can read as just under 360, so both ends of the circle count.
    EXPECT_TRUE(back < 2.0f || back > 358.0f) << back;
    Seconds(1.5);
    EXPECT_GT(item.transform().localEulerAngles().y, 20.0f);
}

class ClosingTest : public LevelRigTest {};

TEST_F(ClosingTest, WithoutClosingCutSceneCompletePanelOpensInTheSameFrame) {
    Play(2);
    // No frame is run after this call, so the open panel and the paused time scale must come from
    // the call itself.
    Handler().StartEndCutCam();
    EXPECT_FALSE(Player().activeSelf());
    EXPECT_FALSE(Ui().MainPanel->enabled());
    EXPECT_FALSE(Ui().WayPointCanvas->enabled());
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), GameManager::PausedTimeScale);
}

TEST_F(ClosingTest, ClosingCutScenePlaysBeforeTheCompletePanel) {
    Config().levels[4].endCut = 3.0f;
    Play(4);
    Handler().StartEndCutCam();
    EXPECT_TRUE(Handler().levels[4].EndCutCam->activeSelf());
    EXPECT_FALSE(Ui().LevelCompletePanel->activeSelf());
    Seconds(2.9);
    EXPECT_FALSE(Ui().LevelCompletePanel->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf());
}

TEST_F(ClosingTest, FlameBtnHidesItsButtonAndCloses) {
    Play(7);
    Button& flame = *Ui().FlameBtn;
    flame.gameObject().SetActive(true);
    int calls = 0;
    flame.onClick.AddListener([&] { ++calls; });
    Handler().FlameBtn();
    EXPECT_FALSE(flame.gameObject().activeSelf());
    // Clearing the listeners along with hiding the button keeps an old action from firing when the
    // button is next shown.
    EXPECT_EQ(flame.onClick.listenerCount(), 0);
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf());
}

struct WinCase {
    int completed;
    int won;
    int expected;
};
class WinLevelCases : public LevelRigTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinLevelCases, RaisesOnlyFromTheHighestOpenLevel) {
    Play(0);
    GameAssets::gameData().LevelCompleted = GetParam().completed;
    Handler().WinLevel(GetParam().won);
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, GetParam().expected);
}

// The rows fit the larger of completed and won + 1: 3 and 3 give 4, 5 and 2 stay at 5, and 3 and 5
// jump to 6. Winning an earlier level again does not lower progress.
INSTANTIATE_TEST_SUITE_P(Table, WinLevelCases,
                         ::testing::Values(WinCase{3, 3, 4}, WinCase{5, 2, 5}, WinCase{0, 0, 1}, WinCase{9, 9, 10},
                                           WinCase{3, 5, 6}),
                         [](const auto& tp) {
                             return "Completed" + std::to_string(tp.param.completed) + "_Won" +
                                    std::to_string(tp.param.won);
                         });

class ItemActionTest : public LevelRigTest {};

// The flag is true only when chk is set and items are still left: of 5 items, 2 collected gives
// true and 5 gives false.
struct CountCase {
    int collected;
    bool chk;
    int count;
    bool flag;
    std::string label;
};
class CountItems : public LevelRigTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountItems, CountsCollectedItemsOfTheChosenLevel) {
    const CountCase& c = GetParam();
    Play(1);
    // Steps of two round the five items hide 0, 2, 4, 1 and 3 in turn, each once, so 2 collected
    // means items 0 and 2 and not simply the first two. The pattern counts on the level having
    // five.
    for (int i = 0; i < c.collected; ++i) Handler().levels[1].Pickables[i * 2 % 5]->SetActive(false);
    Text progress;
    // A marker for untouched text: a count of 0 must leave it as it is.
    progress.text = "-";
    auto [count, flag] = Handler().CheckForExistingItems(&progress, c.chk);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(progress.text, c.label);
    // Another level's items do not count.
    EXPECT_EQ(Handler().CheckForExistingItems(nullptr, true).first, c.count);
}

INSTANTIATE_TEST_SUITE_P(Table, CountItems,
                         ::testing::Values(CountCase{0, true, 0, true, "-"}, CountCase{2, true, 2, true, "2"},
                                           CountCase{5, true, 5, false, "5"}, CountCase{2, false, 2, false, "2"},
                                           CountCase{0, false, 0, false, "-"}),
                         [](const auto& tp) {
                             return "Collected" + std::to_string(tp.param.collected) +
                                    (tp.param.chk ? "_Chk" : "_NoChk");
                         });

TEST_F(ItemActionTest, TextUpdateWritesOnlyPositiveCounts) {
    Play(0);
    Text t;
    t.text = "x";
    Handler().TextUpdateForLevels(0, &t);
    EXPECT_EQ(t.text, "x");
    Handler().TextUpdateForLevels(-2, &t);
    EXPECT_EQ(t.text, "x");
    Handler().TextUpdateForLevels(12, &t);
    EXPECT_EQ(t.text, "12");
    // Passes by returning: without a text there is nothing to write to.
    Handler().TextUpdateForLevels(3, nullptr);
}

TEST_F(ItemActionTest, EatBtnTakesTheItemAndStartsTheHeldCopy) {
    Play(1);
    GameObject& banana = *Handler().levels[1].Pickables[0];
    Button& eat = *Ui().EatBtn;
    eat.gameObject().SetActive(true);
    // An empty listener, so that the count of 0 below shows it was removed.
    eat.onClick.AddListener([] {});
    // The name picks the copy in the mouse's model: Banana switches on HeldBanana and leaves
    // HeldApple off.
    Handler().EatBtn(banana, "Banana");
    EXPECT_FALSE(banana.activeSelf());
    EXPECT_FALSE(eat.gameObject().activeSelf());
    EXPECT_EQ(eat.onClick.listenerCount(), 0);
    GameObject& model = Player().GetChild(0);
    EXPECT_TRUE(model.FindChild("HeldBanana")->activeSelf());
    EXPECT_FALSE(model.FindChild("HeldApple")->activeSelf());
    EXPECT_EQ(Player().GetComponent<Animator>()->triggerCount("Eating"), 1);
    EXPECT_FALSE(Ui().EventSystem->activeSelf()) << "no button answers while the mouse eats";
}

TEST_F(ItemActionTest, PickBtnArmsTheMouseByTag) {
    struct Case {
        const char* tag;
        const char* info;
        bool stick;
        bool knife;
    };
    for (const Case& c : {Case{"StickForKill", "Kill The Scorpian", true, false},
                          Case{"KnifeForKill", "Kill The Cat", false, true}, Case{"Items", "Info 4", false, false}}) {
        SCOPED_TRACE(c.tag);
        // The level is played again for each tag, as the row before has already hidden item 1 and
        // may have left a weapon showing.
        Play(4);
        GameObject& item = *Handler().levels[4].Pickables[1];
        // Each weapon tag shows its own weapon and its own text, while Items shows neither weapon
        // and gives Info 4.
        Handler().PickBtn(item, c.tag);
        EXPECT_FALSE(item.activeSelf()) << c.tag;
        EXPECT_EQ(Ui().InfoText->text, c.info) << c.tag;
        EXPECT_EQ(Handler().PlayerStick->activeSelf(), c.stick) << c.tag;
        EXPECT_EQ(Handler().PlayerKnife->activeSelf(), c.knife) << c.tag;
        EXPECT_FALSE(Ui().PickBtn->gameObject().activeSelf());
    }
}
} // namespace
