/*
 * Checks the level selection screen against the LevelCompleted value in the game data: which
 * levels are open, where the watch-video offer sits, and what presses and rewards do. Each test
 * starts the game first, because Enter works through GameManager::instance. Enter writes the
 * record, changes to the scene and keeps the new handler, through which Open and VideoShown read
 * the screen, while UpTo builds the expected answer. Ads, sounds and events are checked from the
 * trace, often cleared just before the action so that earlier records do not count.
 */
#include "state/GameTestSupport.h"

#include "level/LevelCatalog.h"
#include "menus/LevelHandler.h"
#include "monetization/MonetizationData.h"
#include "state/PersistentDataManager.h"
#include "state/RecordJson.h"

using gametest::GameTest;

namespace {
// The game's levels: one per record of the level file.
const int kLevels = LevelCatalog::Count();
const int kLast = kLevels - 1;

class LevelSelectionTest : public GameTest {
protected:
    // Stores the handler in a member instead of returning it, because the ASSERT macros need a
    // function that returns void.
    void Enter(int levelCompleted) {
        // Written before the scene change, so the screen starts from this value.
        GameAssets::gameData().LevelCompleted = levelCompleted;
        GameManager::instance->ChangeScene("Level");
        Frames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "Level");
        handler = LevelHandler::instance.get();
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(handler->levelButtons.size(), static_cast<size_t>(kLevels));
    }
    // Per level: open (interactable, lock gone) and whether its watch-video button shows.
    std::vector<bool> Open() const {
        std::vector<bool> out;
        for (size_t i = 0; i < static_cast<size_t>(kLevels); ++i) {
            bool interactable = handler->levelButtons[i]->interactable;
            bool lockShown = handler->LockButton[i]->gameObject().activeSelf();
            // Reports a level whose button and lock disagree here, since the returned vector
            // carries only the button's side.
            EXPECT_EQ(interactable, !lockShown) << "level " << i;
            out.push_back(interactable);
        }
        return out;
    }
    int VideoShown() const {
        // Stays -1 when no offer shows. With several, the highest index is returned and the count
        // check fails.
        int shown = -1, count = 0;
        for (int i = 0; i < kLevels; ++i)
            if (handler->WatchVideoButtons[static_cast<size_t>(i)]->gameObject().activeSelf()) {
                shown = i;
                ++count;
            }
        EXPECT_LE(count, 1);
        return shown;
    }
    static std::vector<bool> UpTo(int last) {
        std::vector<bool> v(static_cast<size_t>(kLevels), false);
        // UpTo(1) marks levels 0 and 1. A last index past the end is cut to the level count.
        for (int i = 0; i <= last && i < kLevels; ++i) v[static_cast<size_t>(i)] = true;
        return v;
    }
    LevelHandler* handler = nullptr;
};
} // namespace

TEST_F(LevelSelectionTest, LevelsOpenUpToTheRecord) {
    struct Case {
        int levelCompleted;
        int lastOpen;
        int video; // -1 none
    };
    // A record of 3 opens levels 0 to 3 and puts the offer on 4. At kLast no next level is left,
    // so no offer shows. Values outside the range are displayed as the nearest valid one: -3 looks
    // like 0, and kLevels + 32 looks like everything open.
    const Case cases[] = {{0, 0, 1},
                          {3, 3, 4},
                          {kLast - 1, kLast - 1, kLast},
                          {kLast, kLast, -1},
                          {kLevels, kLast, -1},
                          {-3, 0, 1},
                          {kLevels + 32, kLast, -1}};
    StartGameAt("MainMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "levelCompleted " << c.levelCompleted);
        Enter(c.levelCompleted);
        EXPECT_EQ(Open(), UpTo(c.lastOpen)) << c.levelCompleted;
        EXPECT_EQ(VideoShown(), c.video) << c.levelCompleted;
        EXPECT_EQ(GameAssets::gameData().LevelCompleted, c.levelCompleted) << "the screen only reads the record";
        GameManager::instance->ChangeScene("MainMenu");
        Frames(1);
    }
}

TEST_F(LevelSelectionTest, RewardOpensTheNextLevelAndStoresItAtOnce) {
    StartGameAt("MainMenu");
    Enter(kLast - 1);
    trace->Clear();
    handler->WatchVideo();
    int rewarded = 0;
    for (auto& r : trace->Of("ad"))
        if (r.fields["op"] == "ShowRewarded") ++rewarded;
    EXPECT_EQ(rewarded, 1);
    // The reward is delivered by hand; WatchVideo by itself only asks for the ad.
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, kLast);
    EXPECT_EQ(Open(), UpTo(kLast));
    EXPECT_EQ(VideoShown(), -1);
    std::string problem;
    // Parses the copy in PlayerPrefs, not the one in memory, to prove that the reward itself saved
    // the record.
    auto stored = RecordJson::ParseGameData(PlayerPrefs::GetString("GameData"), problem);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->LevelCompleted, kLast);

    // With every level open a reward changes nothing.
    log->Clear();
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, kLast);
    EXPECT_EQ(LogCount("GameData Saved In PlayerPrefs: " + RecordJson::ToJson(GameAssets::gameData())), 0);
}

TEST_F(LevelSelectionTest, RewardFromLevelZeroShowsTheFollowingOffer) {
    StartGameAt("MainMenu");
    Enter(0);
    // The screen stays open and must refresh in place: level 1 opens and the offer moves from 1 to
    // 2.
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 1);
    EXPECT_EQ(Open(), UpTo(1));
    EXPECT_EQ(VideoShown(), 2);
}

TEST_F(LevelSelectionTest, ChoosingALevelCarriesItIntoLoadingThenAsksForTheInterstitial) {
    StartGameAt("MainMenu");
    Enter(5);
    GameAssets::asset<MonetizationData>().LevelBtnInt = true;
    trace->Clear();
    handler->levelButtons[3]->Press();
    // The first press wins, so LevelSelected stays 3 and only one interstitial is requested.
    handler->levelButtons[4]->Press(); // a second tap before the scene changed
    Frames(1);
    EXPECT_EQ(GameManager::instance->LevelSelected, 3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
    std::vector<gametest::TraceRecord> interstitials;
    for (auto& r : trace->Of("ad"))
        if (r.fields["op"] == "ShowInterstitial") interstitials.push_back(r);
    ASSERT_EQ(interstitials.size(), 1u);
    // The scene load must already be pending when the ad is requested.
    EXPECT_TRUE(interstitials[0].loadPending);
}

TEST_F(LevelSelectionTest, LockedButtonsDoNothingAndLocksOnlyClick) {
    StartGameAt("MainMenu");
    Enter(0);
    EXPECT_FALSE(handler->levelButtons[5]->Press());
    trace->Clear();
    // The lock is a button of its own and accepts the press, but its whole effect is one click
    // sound.
    EXPECT_TRUE(handler->LockButton[5]->Press());
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
    std::vector<std::string> clips;
    for (auto& r : trace->Of("audio")) clips.push_back(r.fields["clip"]);
    EXPECT_EQ(clips, std::vector<std::string>{"LockButtonClick"});
    EXPECT_TRUE(trace->Of("ad").empty());
}

TEST_F(LevelSelectionTest, StartSendsItsEventAndHidesTheBigBannerFirst) {
    StartGameAt("MainMenu");
    // Drops the main menu's own ad and event records, as the list below is compared whole and in
    // order.
    trace->Clear();
    Enter(0);
    std::vector<std::string> ops;
    for (auto& r : trace->Of("ad")) ops.push_back(r.fields["op"]);
    EXPECT_EQ(ops, (std::vector<std::string>{"HideBigBanner", "ShowBanner"}));
    int events = 0;
    for (auto& r : trace->Of("analytics"))
        if (r.fields["p1"] == "Level_Selection") ++events;
    EXPECT_EQ(events, 1);

    handler->BackBtn();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(LevelSelectionTest, ARewardArrivingAfterLeavingGoesToTheScreenThenActive) {
    StartGameAt("MainMenu");
    Enter(2);
    handler->WatchVideo();
    handler->BackBtn();
    Frames(1);
    // By now the main menu is the active screen, and its handling of a reward leaves the level
    // record at 2.
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 2);
}
