/*
 * Calls the game manager's operations and checks the traces they leave: ad and analytics records,
 * the time scale, the active scene, the shared game data and the log. The fixture boots one scene
 * that builds four managers under a common root, so a test body starts with GameManager::instance
 * set and the other scenes empty. The ad test changes switches in the shared MonetizationData
 * asset, calls a hook by name and reads the "ad" records back. The reward and duplicate tests
 * register scenes of their own before they change to them. Scene changes take effect only as
 * frames run, so checks on a new scene come after Frames.
 */
#include "state/GameTestSupport.h"

#include "analytics/GameAnalyticsManager.h"
#include "level/UIManager.h"
#include "menus/LevelHandler.h"
#include "menus/MainMenuHandler.h"
#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Scene.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

#include <map>
#include <optional>

using gametest::GameTest;

namespace {
// The hub's process-wide companions as the first scene holds them: children of one root that moves to the
// survivors as a whole.
void BuildHub() {
    GameObject& root = GameObject::Create("Managers");
    auto& gm = GameObject::Create("GameManager", &root).AddComponent<GameManager>();
    // The managers get pointers to the shared assets, not copies, so a switch that a test flips
    // later is the one they read.
    gm.MData = &GameAssets::asset<MonetizationData>();
    auto& pdm = GameObject::Create("PersistentDataManager", &root).AddComponent<PersistentDataManager>();
    pdm.GData = &GameAssets::gameData();
    pdm._GA = &GameAssets::ga();
    auto& ads =
        GameObject::Create("MonetizationManager", &root).AddComponent<QuillmontMonetization::MonetizationManager>();
    ads.MData = &GameAssets::asset<MonetizationData>();
    ads.Gdata = &GameAssets::gameData();
    auto& ga =
        GameObject::Create("GameAnalyticsManager", &root).AddComponent<GameAnalyticsQuillmont::GameAnalyticsManager>();
    ga._GA = &GameAssets::ga();
}

// Links the switch names written in the case table to the members they stand for, so a test can
// set a switch by its name. A name used in the table but absent here makes at() throw.
const std::map<std::string, bool MonetizationData::*>& Switches() {
    static const std::map<std::string, bool MonetizationData::*> m = {
        {"PlayBtnInt", &MonetizationData::PlayBtnInt},
        {"LevelBtnInt", &MonetizationData::LevelBtnInt},
        {"CompleteInt", &MonetizationData::CompleteInt},
        {"FailInt", &MonetizationData::FailInt},
        {"PauseBtnInt", &MonetizationData::PauseBtnInt},
        {"HomeBtnInt", &MonetizationData::HomeBtnInt},
        {"ExitBtnInt", &MonetizationData::ExitBtnInt},
        {"FirstSceneB", &MonetizationData::FirstSceneB},
        {"MainMenuB", &MonetizationData::MainMenuB},
        {"SettingB", &MonetizationData::SettingB},
        {"InfoB", &MonetizationData::InfoB},
        {"ExitB", &MonetizationData::ExitB},
        {"StoreB", &MonetizationData::StoreB},
        {"LoadingB", &MonetizationData::LoadingB},
        {"LevelSelectionB", &MonetizationData::LevelSelectionB},
        {"ModeSelectionB", &MonetizationData::ModeSelectionB},
        {"CharacterSelectionB", &MonetizationData::CharacterSelectionB},
        {"GarageSelectionB", &MonetizationData::GarageSelectionB},
        {"GamePlayB", &MonetizationData::GamePlayB},
        {"PauseB", &MonetizationData::PauseB},
        {"CompleteB", &MonetizationData::CompleteB},
        {"FailB", &MonetizationData::FailB},
        {"WatchVideoB", &MonetizationData::WatchVideoB},
        {"OtherSceneB", &MonetizationData::OtherSceneB},
        {"FirstSceneBB", &MonetizationData::FirstSceneBB},
        {"SettingBB", &MonetizationData::SettingBB},
        {"InfoBB", &MonetizationData::InfoBB},
        {"ExitBB", &MonetizationData::ExitBB},
        {"StoreBB", &MonetizationData::StoreBB},
        {"LoadingBB", &MonetizationData::LoadingBB},
        {"LevelSelectionBB", &MonetizationData::LevelSelectionBB},
        {"ModeSelectionBB", &MonetizationData::ModeSelectionBB},
        {"CharacterSelectionBB", &MonetizationData::CharacterSelectionBB},
        {"GarageSelectionBB", &MonetizationData::GarageSelectionBB},
        {"PauseBB", &MonetizationData::PauseBB},
        {"CompleteBB", &MonetizationData::CompleteBB},
        {"FailBB", &MonetizationData::FailBB},
        {"WatchVideoBB", &MonetizationData::WatchVideoBB},
        {"OtherSceneBB", &MonetizationData::OtherSceneBB},
    };
    return m;
}

// Reaches only the switches listed in Switches(); a flag of the asset that is not in the map keeps
// its value between cases.
void SetAllSwitches(bool value) {
    for (auto& [name, field] : Switches()) GameAssets::asset<MonetizationData>().*field = value;
}

// One mediation call a hook makes: the operation and the switch it passes (none for hides and rewarded).
struct Call {
    std::string op;
    // Empty means the record must have no switch field at all, which is not the same as a switch
    // that is off.
    std::optional<std::string> switchName;
};

class GameManagerTest : public GameTest {
protected:
    void SetUp() override {
        // The base setup comes first because it resets the engine and opens the trace; scenes
        // registered before it would precede that reset.
        GameTest::SetUp();
        SceneManager::RegisterScene("Boot", [](Scene&) { BuildHub(); });
        // Empty scenes give ChangeScene somewhere to go while holding no receivers; a test that
        // needs handlers registers the name again with its own builder.
        for (const char* name : {"MainMenu", "Level", "CharacterSelection", "Loading", "GamePlay"})
            SceneManager::RegisterScene(name, [](Scene&) {});
        SceneManager::LoadFirstScene();
        Frames(1);
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can dereference
        // the instance without checking it.
        ASSERT_TRUE(GameManager::instance);
    }
    // Reduces the "ad" records to pairs of operation and switch value, in the order they were
    // written, so they can be compared index by index with a case's calls.
    std::vector<std::pair<std::string, std::optional<bool>>> AdCalls() const {
        std::vector<std::pair<std::string, std::optional<bool>>> out;
        for (auto& r : trace->Of("ad")) {
            std::optional<bool> sw;
            // A missing field stays empty instead of turning into false, which lets the test tell
            // a hide from a banner call whose switch is off.
            if (r.fields.contains("switch")) sw = r.fields["switch"].get<bool>();
            out.emplace_back(r.fields["op"].get<std::string>(), sw);
        }
        return out;
    }
};
} // namespace

// Takes LoadingStart as an example: it reads LoadingBB, then LoadingB. With a false background and
// the first one flipped, only LoadingBB is true, so the trace must show ShowBigBanner with true
// followed by ShowBanner with false. Swapped switches or swapped calls both fail.
TEST_F(GameManagerTest, EveryAdHookPassesItsOwnSwitchesInOrder) {
    struct Case {
        const char* hook;
        const char* arg;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"FirstLoadingStart", "", {{"ShowBanner", "FirstSceneB"}, {"ShowBigBanner", "FirstSceneBB"}}},
        {"MainMenuStart", "", {{"ShowBanner", "MainMenuB"}, {"HideBigBanner", {}}}},
        {"InfoPanelAds", "", {{"ShowBanner", "InfoB"}, {"ShowBigBanner", "InfoBB"}}},
        {"SettingPanelAds", "", {{"ShowBanner", "SettingB"}, {"ShowBigBanner", "SettingBB"}}},
        {"ExitPanelAds", "", {{"ShowBanner", "ExitB"}, {"ShowBigBanner", "ExitBB"}}},
        {"CharacterSelectionStart", "", {{"ShowBanner", "CharacterSelectionB"}, {"HideBigBanner", {}}}},
        {"LevelSelectionStart", "", {{"HideBigBanner", {}}, {"ShowBanner", "LevelSelectionB"}}},
        {"LoadingStart", "", {{"ShowBigBanner", "LoadingBB"}, {"ShowBanner", "LoadingB"}}},
        {"GamePlayStart", "", {{"HideBigBanner", {}}, {"ShowBanner", "GamePlayB"}}},
        {"PauseBigBanner", "true", {{"ShowBanner", "PauseB"}, {"ShowBigBanner", "PauseBB"}}},
        {"PauseBigBanner", "false", {{"HideBigBanner", {}}, {"ShowBanner", "GamePlayB"}}},
        {"WatchVideoAds", "true", {{"ShowBanner", "WatchVideoB"}, {"ShowBigBanner", "WatchVideoBB"}}},
        {"WatchVideoAds", "false", {{"HideBigBanner", {}}, {"ShowBanner", "GamePlayB"}}},
        {"LevelCompleteAds", "", {{"ShowBanner", "CompleteB"}, {"ShowBigBanner", "CompleteBB"}}},
        {"LevelFailAds", "", {{"ShowBanner", "FailB"}, {"ShowBigBanner", "FailBB"}}},
        {"PlayBtnAd", "", {{"ShowInterstitial", "PlayBtnInt"}}},
        {"LevelBtnAd", "", {{"ShowInterstitial", "LevelBtnInt"}}},
        {"PauseBtnAd", "", {{"ShowInterstitial", "PauseBtnInt"}}},
        {"LevelCompleteAd", "", {{"ShowInterstitial", "CompleteInt"}}},
        {"LevelFailAd", "", {{"ShowInterstitial", "FailInt"}}},
        {"HomeBtnAd", "", {{"ShowInterstitial", "HomeBtnInt"}}},
        {"ExitBtnAd", "", {{"ShowInterstitial", "ExitBtnInt"}}},
        {"RewardedAd", "", {{"ShowRewarded", {}}}},
    };
    GameManager& gm = *GameManager::instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + "(" + c.arg + ")");
        // Each switch the hook reads is flipped alone against all the others, so a hook that reads the wrong
        // switch shows up.
        std::vector<std::string> read;
        for (auto& call : c.calls)
            if (call.switchName) read.push_back(*call.switchName);
        // Both backgrounds are needed. Over false, a hook that joins its switch to another with
        // "and" passes false where true is expected; over true, one that joins them with "or"
        // passes true where false is expected.
        for (bool background : {false, true}) {
            // The lower limit of one pass is for hooks that read no switch, such as RewardedAd;
            // without it the loop body would not run and the hook would go untested.
            for (size_t flipped = 0; flipped < std::max<size_t>(read.size(), 1); ++flipped) {
                SetAllSwitches(background);
                // The order matters: the background is set first, then the one switch is turned
                // against it. With no switch read there is no read[flipped] to index, hence the
                // guard.
                if (!read.empty()) GameAssets::asset<MonetizationData>().*Switches().at(read[flipped]) = !background;
                // Drops the records of earlier passes, which would otherwise be counted as calls
                // of this hook.
                trace->Clear();
                // The hook goes through its text name and text argument, so a name that
                // CallOperation does not accept fails here instead of showing up as zero calls.
                ASSERT_TRUE(gm.CallOperation(c.hook, c.arg)) << c.hook;
                auto got = AdCalls();
                // Fatal because the loop below indexes c.calls by the position in got; extra
                // records would run past its end.
                ASSERT_EQ(got.size(), c.calls.size()) << c.hook << " " << c.arg;
                for (size_t k = 0; k < got.size(); ++k) {
                    EXPECT_EQ(got[k].first, c.calls[k].op) << c.hook << " " << c.arg << " call " << k;
                    if (!c.calls[k].switchName) {
                        EXPECT_FALSE(got[k].second.has_value()) << c.hook;
                        continue;
                    }
                    bool expected = *c.calls[k].switchName == read[flipped] ? !background : background;
                    ASSERT_TRUE(got[k].second.has_value()) << c.hook;
                    EXPECT_EQ(*got[k].second, expected) << c.hook << " " << c.arg << " call " << k;
                }
            }
        }
    }
}

TEST_F(GameManagerTest, PauseSetsTheTimeScaleAndResumeRestoresIt) {
    GameManager& gm = *GameManager::instance;
    gm.isGamePaused(true);
    // The paused scale is tiny but not zero, and the float comparison is tight enough that an
    // exact zero would fail.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    // The pause survives a scene change.
    gm.ChangeScene("Level");
    // ChangeScene leaves the load to the end of the frame, so the scale is checked only after the
    // new scene has come in.
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    gm.isGamePaused(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, ChangeSceneKeepsTheManagersAndTheChoices) {
    GameManager& gm = *GameManager::instance;
    gm.LevelSelected = 6;
    gm.CharacterSelected = 2;
    for (const char* name : {"MainMenu", "CharacterSelection", "Level", "Loading", "GamePlay"}) {
        gm.ChangeScene(name);
        Frames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().name, name);
        // Compares the address, so a new manager built during the change would fail even if it
        // carried the same choices.
        EXPECT_EQ(GameManager::instance.get(), &gm);
        EXPECT_TRUE(PersistentDataManager::instance);
        EXPECT_TRUE(QuillmontMonetization::MonetizationManager::instance);
        EXPECT_TRUE(GameAnalyticsQuillmont::GameAnalyticsManager::instance);
    }
    EXPECT_EQ(gm.LevelSelected, 6);
    EXPECT_EQ(gm.CharacterSelected, 2);
}

TEST_F(GameManagerTest, SecondManagerDestroysItselfAndLeavesTheChoices) {
    GameManager& gm = *GameManager::instance;
    gm.LevelSelected = 4;
    gm.CharacterSelected = 1;
    // The first manager lives on through the change, so this scene brings a second one up beside
    // it.
    SceneManager::RegisterScene("Again", [](Scene&) {
        auto& dup = GameObject::Create("GameManager").AddComponent<GameManager>();
        dup.MData = &GameAssets::asset<MonetizationData>();
    });
    SceneManager::LoadScene("Again");
    // The load happens at the end of the first frame and the scene's start in the second, which
    // gives the duplicate time to remove itself before the count.
    Frames(2);
    EXPECT_EQ(GameManager::instance.get(), &gm);
    EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(gm.LevelSelected, 4);
    EXPECT_EQ(gm.CharacterSelected, 1);
}

TEST_F(GameManagerTest, AnalyticsHooksReachTheWrapper) {
    GameManager& gm = *GameManager::instance;
    gm.LevelSelected = 3;
    // Removes what the boot has recorded, so the list below holds only the events of the seven
    // calls.
    trace->Clear();
    gm.FirstLoadingGA();
    gm.MainMenuGA();
    gm.CharacterSelectionGA();
    gm.LevelSelectionGA();
    gm.GamePlayGA();
    gm.LevelCompleteGA();
    gm.LevelFailGA();
    std::vector<std::string> got;
    for (auto& r : trace->Of("analytics"))
        got.push_back(r.fields["status"].get<std::string>() + ":" + r.fields["p1"].get<std::string>() + ":" +
                      r.fields["p2"].get<std::string>());
    // Screen events carry the screen in p1, while gameplay events carry "Mode 0" there and put
    // LevelSelected into p2, so 3 gives "Level3Completed".
    const std::vector<std::string> expected = {"start:First_Loading:",
                                               "start:Main_Menu:",
                                               "start:Character_Selection:",
                                               "start:Level_Selection:",
                                               "start:Mode 0:GameplayStartWithLevel3",
                                               "complete:Mode 0:Level3Completed",
                                               "fail:Mode 0:Level3Failed"};
    EXPECT_EQ(got, expected);
}

TEST_F(GameManagerTest, RewardGoesToTheActiveScreenOnly) {
    // Every receiver sits in every scene, so a reward that reached the wrong one would show.
    auto build = [](Scene&) {
        auto& level = GameObject::Create("LevelHandler").AddComponent<LevelHandler>();
        level.Gdata = &GameAssets::gameData();
        GameObject::Create("MainMenuHandler").AddComponent<MainMenuHandler>();
        GameObject& offer = GameObject::Create("WatchVideoPanel");
        auto& ui = GameObject::Create("UIManager").AddComponent<UIManager>();
        ui.WatchVideoPanel = Ref<GameObject>(offer);
    };
    // Takes the place of the empty scenes registered by the fixture, with one builder for the
    // three names.
    for (const char* name : {"MainMenu", "Level", "GamePlay"}) SceneManager::RegisterScene(name, build);

    struct Case {
        const char* scene;
        int levelCompleted; // after the reward
        bool offerOpen;     // the gameplay watch-video offer after the reward
    };
    // LevelCompleted starts at 2 in each case. On Level the reward raises it to 3 and leaves the
    // offer open; on GamePlay it stays 2 and the offer closes; on MainMenu neither of them
    // changes.
    const Case cases[] = {{"MainMenu", 2, true}, {"Level", 3, true}, {"GamePlay", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameAssets::gameData().LevelCompleted = 2;
        GameManager::instance->ChangeScene(c.scene);
        // The second frame runs the scene's start, so the receivers are ready before the reward
        // arrives.
        Frames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, c.scene);
        GameManager::instance->OnWatchVideoReward();
        EXPECT_EQ(GameAssets::gameData().LevelCompleted, c.levelCompleted) << c.scene;
        // Looked up by name after each reward because each scene builds its own panel; a null
        // result is how a closed offer shows.
        GameObject* offer = GameObject::Find("WatchVideoPanel");
        EXPECT_EQ(offer != nullptr, c.offerOpen) << c.scene;
    }
}

TEST_F(GameManagerTest, RewardWithNoReceiverIsDroppedAndNamed) {
    // This is the fixture's empty Level scene, so the reward that belongs to a LevelHandler finds
    // none.
    GameManager::instance->ChangeScene("Level");
    Frames(1);
    GameAssets::gameData().LevelCompleted = 1;
    GameManager::instance->OnWatchVideoReward();
    // Repeated on purpose: the single log line expected below would prove nothing after only one
    // lost reward.
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 1);
    EXPECT_TRUE(GameManager::instance);
    // The player watched a whole video for nothing: said once, whatever the number of rewards lost.
    EXPECT_EQ(LogCount("LevelHandler is missing (reward on Level)"), 1);
}
