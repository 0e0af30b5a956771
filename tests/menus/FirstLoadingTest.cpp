/*
 * Launches the game from its first scene and follows it by the clock until the main menu opens.
 * The marks are the first-run reset at one second, the analytics event and banner at three, and
 * the scene change at ten. Stored records have to be in PlayerPrefs before the launch, which reads
 * them. Times are checked either from the trace or by running to just before and just after the
 * expected moment.
 */
#include "state/GameTestSupport.h"

#include "menus/FirstLoadingHandler.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/Slider.h"
#include "state/PersistentDataManager.h"
#include "state/RecordJson.h"

using gametest::GameTest;

namespace {
class FirstLoadingTest : public GameTest {
protected:
    // Scenes must be registered before the first one can be loaded. This takes the real start
    // order instead of jumping to a named scene.
    void Launch() {
        RegisterGameScenes();
        SceneManager::LoadFirstScene();
    }
    // Scaled time of the first trace record of `kind` whose fields contain `key` = `value`.
    double FirstTime(const std::string& kind, const std::string& key, const std::string& value) const {
        // Records are searched in the order they were made. With no match the result is -1, which
        // is far enough from the expected times to fail the comparison.
        for (auto& r : trace->Of(kind))
            if (r.fields.contains(key) && r.fields[key] == value) return r.time;
        return -1.0;
    }
};
} // namespace

TEST_F(FirstLoadingTest, OpensFirstAtLaunchWithTheManagersSurviving) {
    Launch();
    EXPECT_EQ(SceneManager::SceneNames().front(), "FirstLoading");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "FirstLoading");
    Frames(1);
    ASSERT_TRUE(GameManager::instance);
    ASSERT_TRUE(PersistentDataManager::instance);
    EXPECT_TRUE(GameManager::instance->gameObject().survivesSceneChanges());
    EXPECT_TRUE(PersistentDataManager::instance->gameObject().survivesSceneChanges());
    // Every component of the scene came to life (none skipped while the managers moved out).
    EXPECT_NE(FindObjectOfType<FirstLoadingHandler>(), nullptr);
    EXPECT_TRUE(FindObjectOfType<FirstLoadingHandler>()->isActiveAndEnabled());
}

TEST_F(FirstLoadingTest, AnAppOpenAdOverTheSceneLeavesItsTenSecondsAndStopsPlayTime) {
    // The ad services are set up before the launch, so the app-open ad is available when the game
    // returns from the background.
    AdServices::Reset();
    AdServices::Install();
    Launch();
    Seconds(1.5);
    // A trip to the background and back: the first network shows its app-open ad over the loading bar.
    Application::SetAppState(true);
    Seconds(0.5);
    Application::SetAppState(false);
    Frames(3);
    auto ad = AdOverlay::FullScreen();
    ASSERT_TRUE(ad);
    ASSERT_EQ(std::string(AdPolicy::FormatName(ad->format)), "appopen");
    // Taken while the ad is up, to be compared later with the same clock after real time has moved
    // on.
    const double playTime = Time::time();
    auto firstLoadingEvents = [&] {
        int n = 0;
        for (auto& r : trace->Of("analytics"))
            if (r.fields["p1"] == "First_Loading") ++n;
        return n;
    };
    // Takes a target on the unscaled clock and runs what is left until then: at 2.05, runTo(2.95)
    // runs 0.9 seconds. The scaled clock would not do, since it stands still under the ad. The
    // target must lie ahead.
    auto runTo = [](double unscaled) { Seconds(unscaled - Time::unscaledTime()); };
    // The steps to 2.95 and 3.05 enclose the three-second mark, so an event that comes early or
    // late fails one of the two checks.
    runTo(2.95);
    EXPECT_EQ(firstLoadingEvents(), 0);
    runTo(3.05);
    EXPECT_EQ(firstLoadingEvents(), 1) << "the three-second step came on time under the ad";
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
    EXPECT_DOUBLE_EQ(Time::time(), playTime) << "play time stands still under the ad";
    runTo(9.95);
    ASSERT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "FirstLoading");
    EXPECT_LT(Time::time(), 9.95 - 3.0) << "the ad and the background cost play time";
    runTo(10.05);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu") << "the scene lives its ten seconds, ad or not";
}

TEST_F(FirstLoadingTest, FirstLaunchScheduleAndFirstRunValues) {
    Launch();
    Seconds(0.95);
    EXPECT_TRUE(GameAssets::gameData().FirstTime) << "the reset waits one second";
    // Values a new record would not have are put in just before the reset, since zeros that were
    // already zero would prove nothing.
    GameAssets::gameData().LevelCompleted = 5;
    GameAssets::gameData().Coins = 12;
    GameAssets::gameData().CharacterUnlocked = {false, true, true};
    // Brings the total to 1.05 seconds, just past the reset.
    Seconds(0.1);
    const GameData& d = GameAssets::gameData();
    EXPECT_FALSE(d.FirstTime);
    EXPECT_EQ(d.LevelCompleted, 0);
    EXPECT_EQ(d.Coins, 0);
    EXPECT_EQ(d.TotalScores, 0);
    EXPECT_EQ(d.CharacterUnlocked, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(d.RemoveAds);
    // In memory only until the next save.
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData"));

    // Brings the total to 10.55 seconds, past the change to the main menu.
    Seconds(9.5);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    double analyticsAt = FirstTime("analytics", "p1", "First_Loading");
    // The tolerance is slightly more than one frame of 1/60 second.
    EXPECT_NEAR(analyticsAt, 3.0, 0.02);
    // Only the first banner counts, because the trace now also covers the main menu.
    double bannerAt = -1;
    for (auto& r : trace->Of("ad"))
        if (r.fields["op"] == "ShowBanner") {
            bannerAt = r.time;
            break;
        }
    EXPECT_NEAR(bannerAt, 3.0, 0.02);
    double menuAt = FirstTime("scene", "name", "MainMenu");
    EXPECT_NEAR(menuAt, 10.0, 0.02);
}

TEST_F(FirstLoadingTest, LaterLaunchLeavesTheStoredRecordAlone) {
    // The last field is FirstTime, false here. The unlock list has four entries, one more than
    // there are characters, and must come back untrimmed.
    const GameData stored{6, 40, 900, {true, true, false, true}, true, false};
    PlayerPrefs::SetString("GameData", RecordJson::ToJson(stored));
    Launch();
    // Runs well past the one-second mark, where a first launch would have wiped these values.
    Seconds(2.0);
    const GameData& d = GameAssets::gameData();
    EXPECT_EQ(d.LevelCompleted, 6);
    EXPECT_EQ(d.Coins, 40);
    EXPECT_EQ(d.TotalScores, 900);
    EXPECT_EQ(d.CharacterUnlocked, stored.CharacterUnlocked);
    EXPECT_TRUE(d.RemoveAds);
}

TEST_F(FirstLoadingTest, FirstTimeStoredTrueResetsWhatWasStored) {
    // A record exists, yet its FirstTime flag is true, so the flag and not the absence of a record
    // decides on the reset.
    PlayerPrefs::SetString("GameData", R"({"LevelCompleted":7,"Coins":3,"TotalScores":1,"CharacterUnlocked":[false],)"
                                       R"("RemoveAds":true,"FirstTime":true})");
    Launch();
    Seconds(1.1);
    const GameData& d = GameAssets::gameData();
    EXPECT_EQ(d.LevelCompleted, 0);
    EXPECT_FALSE(d.RemoveAds);
    // A stored array too short for the three characters is grown so each has its entry.
    EXPECT_EQ(d.CharacterUnlocked, (std::vector<bool>{true, false, false}));
}

TEST_F(FirstLoadingTest, BarFillsOutQuadToOneHundredAndTheLogoPulses) {
    Launch();
    Frames(1);
    auto* handler = FindObjectOfType<FirstLoadingHandler>();
    ASSERT_NE(handler, nullptr);
    // The bar and the logo belong to this scene, so these references must not be used once the
    // main menu has opened.
    Slider& bar = *handler->loadingbar;
    GameObject& logo = *handler->Logo;
    EXPECT_FLOAT_EQ(bar.maxValue, 100.0f);
    // Together with the frame already run this makes five seconds, half of the fill time.
    Seconds(5.0 - 1.0 / 60.0);
    // Out-quad at half time: 1 - (1 - 0.5)^2 = 0.75 of the way.
    EXPECT_NEAR(bar.value(), 75.0f, 1.0f);
    EXPECT_FALSE(bar.wholeNumbers);
    // The pulse: 0.9 -> 1.0 over 0.5 s and back, endlessly; at 5 s it is back at its authored scale.
    EXPECT_NEAR(logo.transform().localScale.x, 0.9f, 0.01f);
    // One pulse up and down takes a second, so half a second later the logo is at its largest.
    Seconds(0.5);
    EXPECT_NEAR(logo.transform().localScale.x, 1.0f, 0.01f);
    Seconds(4.0);
    // At 9.5 seconds the fill is 1 - (1 - 0.95)^2 = 0.9975, or 99.75 on the bar.
    EXPECT_GT(bar.value(), 99.0f);
    Seconds(1.0);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(FirstLoadingTest, FirstLoadingEventOnlyOnTheFirstLaunch) {
    Launch();
    Seconds(10.1);
    // The cleared first-run flag is only in memory until a save, so the run is ended before the
    // restart. The second launch is then expected to find a stored record.
    Application::Quit();
    Frames(1);
    // Reads the trace anew on each call, so the same count serves both launches.
    auto count = [&] {
        int n = 0;
        for (auto& r : trace->Of("analytics"))
            if (r.fields["p1"] == "First_Loading") ++n;
        return n;
    };
    EXPECT_EQ(count(), 1);
    Restart();
    // Removes what the first launch recorded, so both counts below speak for the second launch
    // alone.
    trace->Clear();
    log->Clear();
    Launch();
    Seconds(10.1);
    EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(GameAssets::gameData().FirstTime);
}
