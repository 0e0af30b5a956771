/*
 * Boots the analytics wrapper in a small scene and checks it from two sides: the calls recorded in
 * the trace under "analytics", and the GA flags, both in the shared asset and in the stored
 * "GameAnalytics" record. Booting itself sends an initialize event, so tests that expect an exact
 * list clear the trace after Boot and before the calls they measure. Screen events go out once and
 * leave a flag behind; level events repeat and store nothing. Restart stands between two boots
 * within one test.
 */
#include "state/GameTestSupport.h"

#include "analytics/GameAnalyticsManager.h"
#include "monetization/MonetizationData.h"
#include "platform/core/Scene.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "state/RecordJson.h"

using GameAnalyticsQuillmont::GameAnalyticsManager;
using gametest::GameTest;

namespace {
class AnalyticsTest : public GameTest {
protected:
    // Registers the scenes, loads the first and runs one frame so the managers can start. The
    // ASSERT at the end leaves only this helper, not the test that called it.
    void Boot(bool fromZero = false) {
        SceneManager::RegisterScene("Boot", [fromZero](Scene&) {
            // One root for the survivors, as the first scene has it.
            GameObject& root = GameObject::Create("Managers");
            GameObject::Create("GameManager", &root).AddComponent<GameManager>().MData =
                &GameAssets::asset<MonetizationData>();
            // The data manager and the analytics wrapper get the same GA object, so a flag changed
            // through one is seen by the other.
            auto& pdm = GameObject::Create("PersistentDataManager", &root).AddComponent<PersistentDataManager>();
            pdm.GData = &GameAssets::gameData();
            pdm._GA = &GameAssets::ga();
            auto& ga = GameObject::Create("GameAnalyticsManager", &root).AddComponent<GameAnalyticsManager>();
            ga._GA = &GameAssets::ga();
            ga.isLevelStartingFrom0 = fromZero;
        });
        // An empty scene to change to: a wrapper still reachable there must have outlived the
        // first scene.
        SceneManager::RegisterScene("Next", [](Scene&) {});
        SceneManager::LoadFirstScene();
        Frames(1);
        ASSERT_TRUE(GameAnalyticsManager::instance);
    }
    // Flattens each record to "status|p1|p2". An empty p2 still leaves its bar, as in
    // "start|Main_Menu|".
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (auto& r : trace->Of("analytics"))
            out.push_back(r.fields["status"].get<std::string>() + "|" + r.fields["p1"].get<std::string>() + "|" +
                          r.fields["p2"].get<std::string>());
        return out;
    }
    // Reads the stored text, not the asset in memory. Text that cannot be parsed gives a default
    // GA.
    GA StoredFlags() const {
        std::string problem;
        return RecordJson::ParseGA(PlayerPrefs::GetString("GameAnalytics"), problem).value_or(GA{});
    }
};
} // namespace

TEST_F(AnalyticsTest, StartInitialisesTheService) {
    Boot();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(trace->Of("analytics")[0].fields["status"], "initialize");
}

TEST_F(AnalyticsTest, EachScreenEventIsSentOnceAndItsFlagStoredAtOnce) {
    struct Case {
        // Each row pairs a method with the flag it must set, so a method that sets another
        // screen's flag fails.
        void (GameAnalyticsManager::*op)();
        bool GA::*flag;
        const char* name;
    };
    const Case cases[] = {
        {&GameAnalyticsManager::GA_FirstLoading, &GA::FirstLoading, "First_Loading"},
        {&GameAnalyticsManager::GA_MainMenu, &GA::MainMenu, "Main_Menu"},
        {&GameAnalyticsManager::GA_LevelSelection, &GA::LevelSelection, "Level_Selection"},
        {&GameAnalyticsManager::GA_CharacterSelection, &GA::CharacterSelection, "Character_Selection"},
        {&GameAnalyticsManager::GA_GarageSelection, &GA::GarageSelection, "Garage_Selection"},
        {&GameAnalyticsManager::GA_ModeSelection, &GA::ModeSelection, "Mode_Selection"},
    };
    Boot();
    GameAnalyticsManager& ga = *GameAnalyticsManager::instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace->Clear();
        (ga.*c.op)();
        (ga.*c.op)();
        EXPECT_EQ(Events(), std::vector<std::string>{std::string("start|") + c.name + "|"}) << c.name;
        EXPECT_TRUE(GameAssets::ga().*c.flag) << c.name;
        // No frame runs between the calls and this read, so the flag cannot wait for a later save.
        EXPECT_TRUE(StoredFlags().*c.flag) << c.name;
    }
}

TEST_F(AnalyticsTest, MainMenuEventOncePerInstallationAcrossRestartsAndScenes) {
    Boot();
    GameAnalyticsManager::instance->GA_MainMenu();
    GameManager::instance->ChangeScene("Next");
    Frames(1);
    GameAnalyticsManager::instance->GA_MainMenu();
    Restart();
    trace->Clear();
    Boot();
    GameAnalyticsManager::instance->GA_MainMenu();
    // The second boot sends its own initialize event, so the list is not empty; only the menu
    // event must be absent.
    for (auto& e : Events()) EXPECT_NE(e, "start|Main_Menu|");
    EXPECT_TRUE(GameAssets::ga().MainMenu);
}

TEST_F(AnalyticsTest, AFlagAlreadyStoredSuppressesTheEventFromTheFirstLaunch) {
    GA stored;
    stored.FirstLoading = true;
    // Written before Boot so that the flag is already there when the managers start.
    PlayerPrefs::SetString("GameAnalytics", RecordJson::ToJson(stored));
    Boot();
    trace->Clear();
    GameAnalyticsManager::instance->GA_FirstLoading();
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTest, LevelEventsNameTheLevelAndResetTheNumber) {
    struct Case {
        bool fromZero;
        int level;
        const char* start;
        const char* complete;
        const char* fail;
    };
    const Case cases[] = {
        {false, 0, "GameplayStartWithLevel0", "Level0Completed", "Level0Failed"},
        {true, 0, "GameplayStartWithLevel1", "Level1Completed", "Level1Failed"},
        {true, 4, "GameplayStartWithLevel5", "Level5Completed", "Level5Failed"},
        {false, 9, "GameplayStartWithLevel9", "Level9Completed", "Level9Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.fromZero ? ", counted from zero" : ""));
        Boot(c.fromZero);
        GameManager::instance->LevelSelected = c.level;
        GameAnalyticsManager& ga = *GameAnalyticsManager::instance;
        // Counting from zero adds one: level 4 becomes 5, hence "GameplayStartWithLevel5"; without
        // it level 9 stays 9.
        EXPECT_EQ(ga.GetLevelNumber(), c.level + (c.fromZero ? 1 : 0));
        trace->Clear();
        ga.GA_GamePlayStart();
        // The wrapper's number is back to 0 after each event, yet the next event must name the
        // same level, so it has to be worked out afresh each time.
        EXPECT_EQ(ga.LevelSelected, 0);
        ga.GA_LevelComplete();
        EXPECT_EQ(ga.LevelSelected, 0);
        ga.GA_LevelFail();
        EXPECT_EQ(ga.LevelSelected, 0);
        const std::vector<std::string> expected = {std::string("start|Mode 0|") + c.start,
                                                   std::string("complete|Mode 0|") + c.complete,
                                                   std::string("fail|Mode 0|") + c.fail};
        EXPECT_EQ(Events(), expected);
        // Level events are sent every time and store nothing.
        trace->Clear();
        ga.GA_GamePlayStart();
        EXPECT_EQ(Events().size(), 1u);
        EXPECT_FALSE(PlayerPrefs::HasKey("GameAnalytics"));
        // The next case boots again with its own counting mode.
        Restart();
    }
}

TEST_F(AnalyticsTest, SecondWrapperDestroysItsOwnObject) {
    Boot();
    GameAnalyticsManager* first = GameAnalyticsManager::instance.get();
    auto& second = GameObject::Create("GameAnalyticsManager (2)").AddComponent<GameAnalyticsManager>();
    // Holds a Ref, which reads false once the object is destroyed.
    Ref<GameObject> secondObject(second.gameObject());
    trace->Clear();
    Frames(2);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(GameAnalyticsManager::instance.get(), first);
    // The duplicate never reached its scene start.
    EXPECT_TRUE(Events().empty());
}
