/*
 * Runs a persistent data manager through loads, saves, a restart and a quit, and compares the
 * shared assets, the preference store and the captured log. Text placed in the store has to be
 * there before Boot, because the load happens while Boot runs its frame. Tests that loop over
 * cases call Restart between them: it gives a fresh engine and authored assets but reopens the
 * same folder, so stored text outlives it and in-memory values don't. Captured log lines outlive
 * it too, which is why counts taken after a restart follow a log->Clear().
 */
#include "state/GameTestSupport.h"

#include "platform/core/Scene.h"
#include "state/PersistentDataManager.h"
#include "state/RecordJson.h"

using gametest::GameTest;

namespace {
class PersistentDataTest : public GameTest {
protected:
    // A scene holding one manager on the shared assets, loaded and run for one frame (its scene start).
    PersistentDataManager& Boot(const std::string& objectName = "PersistentDataManager") {
        // The name is captured by value because the builder stays in the scene registry after Boot
        // has returned. Both asset pointers are set while the scene is built, ahead of its start.
        SceneManager::RegisterScene("Boot", [objectName](Scene&) {
            auto& m = GameObject::Create(objectName).AddComponent<PersistentDataManager>();
            m.GData = &GameAssets::gameData();
            m._GA = &GameAssets::ga();
        });
        SceneManager::LoadFirstScene();
        Frames(1);
        // The reference is good only until the next Restart, which destroys the engine's objects;
        // call Boot again after one.
        return *PersistentDataManager::instance;
    }
};

// Compares member by member, the unlock list by length as well as content. A field added to
// GameData must be added here too, or the tests won't notice when it is lost.
bool Same(const GameData& a, const GameData& b) {
    return a.LevelCompleted == b.LevelCompleted && a.Coins == b.Coins && a.TotalScores == b.TotalScores &&
           a.CharacterUnlocked == b.CharacterUnlocked && a.RemoveAds == b.RemoveAds && a.FirstTime == b.FirstTime;
}
} // namespace

TEST_F(PersistentDataTest, FirstRunKeepsAuthoredValuesAndSaysNothingWasFound) {
    Boot();
    EXPECT_EQ(LogCount("No GameData Found"), 1);
    EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
    EXPECT_TRUE(Same(GameAssets::gameData(), GameData{}));
    // The comparison above takes its expectation from GameData's own defaults; these lines pin the
    // values themselves.
    EXPECT_TRUE(GameAssets::gameData().FirstTime);
    EXPECT_EQ(GameAssets::gameData().CharacterUnlocked, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(GameAssets::ga().MainMenu);
    // Nothing is written by a load.
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData"));
    EXPECT_FALSE(PlayerPrefs::HasKey("GameAnalytics"));
}

TEST_F(PersistentDataTest, StoredFormIsCompactJsonInFieldOrder) {
    auto& m = Boot();
    GameData& d = GameAssets::gameData();
    d.LevelCompleted = 3;
    d.CharacterUnlocked = {true, false, true};
    d.FirstTime = false;
    m.SaveGameData();
    // Compared as exact text, so member order and the absence of spaces are part of the stored
    // format. The same string must turn up in the store, in the manager's own copy and in the log
    // line.
    const std::string expected =
        R"({"LevelCompleted":3,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,true],)"
        R"("RemoveAds":false,"FirstTime":false})";
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), expected);
    EXPECT_EQ(m.gameDataString, expected);
    EXPECT_EQ(LogCount("GameData Saved In PlayerPrefs: " + expected), 1);

    GameAssets::ga().MainMenu = true;
    m.SaveGameAnalyticsData();
    const std::string flags = R"({"FirstLoading":false,"MainMenu":true,"LevelSelection":false,)"
                              R"("CharacterSelection":false,"GarageSelection":false,"ModeSelection":false})";
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics"), flags);
    EXPECT_EQ(m.GAString, flags);
    EXPECT_EQ(LogCount("GameAnalyticsData Saved In PlayerPrefs: " + flags), 1);
}

TEST_F(PersistentDataTest, SaveThenRestartRestoresEveryFieldWithTheStoredArrayLength) {
    // The list lengths 3, 1, 5 and 2 show that a load takes the stored length and not the authored
    // three. Every list has at least one true entry: a list without one has its first entry opened
    // on load and would no longer equal what was saved.
    const GameData cases[] = {
        {3, 10, 250, {true, false, true}, true, false},
        {9, 0, 0, {true}, false, false},
        {10, -4, 7, {true, true, true, false, true}, false, true},
        {0, 0, 0, {false, true}, false, false},
    };
    for (const GameData& c : cases) {
        SCOPED_TRACE(::testing::Message() << "LevelCompleted " << c.LevelCompleted);
        auto& m = Boot();
        GameAssets::gameData() = c;
        // Alternating values, so two neighbouring flags swapped on the way through the store would
        // show.
        GameAssets::ga() = GA{true, false, true, false, true, false};
        m.SaveGameData();
        m.SaveGameAnalyticsData();

        Restart();
        // From the second pass on, the first Boot finds the previous case's record and logs a load
        // of its own; without this the counts below would be 2.
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
        EXPECT_EQ(LogCount("GameAnalyticsData Loaded From PlayerPrefs"), 1);
        EXPECT_TRUE(Same(GameAssets::gameData(), c)) << RecordJson::ToJson(GameAssets::gameData());
        EXPECT_EQ(GameAssets::gameData().CharacterUnlocked.size(), c.CharacterUnlocked.size());
        const GA& g = GameAssets::ga();
        EXPECT_TRUE(g.FirstLoading && !g.MainMenu && g.LevelSelection && !g.CharacterSelection && g.GarageSelection &&
                    !g.ModeSelection);
        // Removes the manager, so the next pass's Boot doesn't create a duplicate that destroys
        // itself.
        Restart();
    }
}

TEST_F(PersistentDataTest, SecondManagerDestroysItselfAndTheFirstDoesNotLoadAgain) {
    auto& first = Boot();
    // The store says 5 and memory says 7, so a second load would show up as LevelCompleted falling
    // back to 5.
    PlayerPrefs::SetString("GameData", RecordJson::ToJson(GameData{5, 0, 0, {true, true, true}, false, false}));
    GameAssets::gameData().LevelCompleted = 7; // in memory only, not yet saved

    auto& second = GameObject::Create("PersistentDataManager (2)").AddComponent<PersistentDataManager>();
    second.GData = &GameAssets::gameData();
    second._GA = &GameAssets::ga();
    // Taken while the duplicate is alive; afterwards `second` dangles, and only this handle can
    // tell that the object is gone.
    Ref<GameObject> secondObject(second.gameObject());
    Frames(2);
    EXPECT_FALSE(secondObject) << "the duplicate's object must be destroyed";
    EXPECT_EQ(PersistentDataManager::instance.get(), &first);
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 7);
    EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 0);
    // The survivor moved out of the scene, so a scene change keeps it.
    EXPECT_TRUE(first.gameObject().survivesSceneChanges());
}

TEST_F(PersistentDataTest, QuitSavesBothRecordsWithoutAnExplicitSave) {
    Boot();
    GameAssets::gameData().LevelCompleted = 4;
    GameAssets::ga().LevelSelection = true;
    Application::Quit();
    Frames(1);
    std::string problem;
    auto data = RecordJson::ParseGameData(PlayerPrefs::GetString("GameData"), problem);
    auto flags = RecordJson::ParseGA(PlayerPrefs::GetString("GameAnalytics"), problem);
    // An ASSERT, because both results are dereferenced below.
    ASSERT_TRUE(data && flags);
    EXPECT_EQ(data->LevelCompleted, 4);
    EXPECT_TRUE(flags->LevelSelection);
    // GameData first, then GA.
    auto texts = LogTexts();
    // Index of the first captured line that starts with `prefix`, or -1 when there is none.
    auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    // Needed beside the order check: a missing GameData line gives -1, which would still count as
    // coming first.
    EXPECT_GE(at("GameData Saved In PlayerPrefs: "), 0);
    EXPECT_LT(at("GameData Saved In PlayerPrefs: "), at("GameAnalyticsData Saved In PlayerPrefs: "));
}

TEST_F(PersistentDataTest, UnreadableStoredGameDataLoadsLikeAnEmptyStore) {
    struct Case {
        const char* text;
        bool warns;
    };
    // The last five rows are well-formed objects, refused because CharacterUnlocked is missing or
    // isn't a list of booleans. Their LevelCompleted of 2 must not reach the assets either.
    const Case cases[] = {
        {"", false},
        {"null", false},
        {"{not json", true},
        {"[true,false]", true},
        {"42", true},
        {"\"GameData\"", true},
        {R"({"LevelCompleted":2})", true},
        {R"({"LevelCompleted":2,"CharacterUnlocked":null})", true},
        {R"({"LevelCompleted":2,"CharacterUnlocked":"true,false"})", true},
        {R"({"LevelCompleted":2,"CharacterUnlocked":[1,0,0]})", true},
        {R"({"LevelCompleted":2,"CharacterUnlocked":[true,null]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString("GameData", c.text);
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("No GameData Found"), 1) << c.text;
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 0) << c.text;
        int warnings = 0;
        // Matches the level and the start of the text, leaving the rest of the message free to
        // differ by case.
        for (auto& l : log->lines())
            if (l.level == LogLevel::Warning && l.text.rfind("Stored GameData ignored", 0) == 0) ++warnings;
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << c.text;
        EXPECT_TRUE(Same(GameAssets::gameData(), GameData{})) << c.text;
        Restart();
    }
}

TEST_F(PersistentDataTest, MembersOfAnotherTypeReadAsZeroAndUnknownMembersAreIgnored) {
    PlayerPrefs::SetString("GameData", R"({"LevelCompleted":"3","Coins":2.5,"TotalScores":7,"Extra":{"a":1},)"
                                       R"("CharacterUnlocked":[false,true],"RemoveAds":1,"FirstTime":"no"})");
    // Starting from 6 and true shows that a member of the wrong type is set to zero or false, not
    // left as it was. Coins of 2.5 likewise reads as 0, not 2.
    GameAssets::gameData().LevelCompleted = 6;
    GameAssets::gameData().FirstTime = true;
    Boot();
    const GameData& d = GameAssets::gameData();
    EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
    EXPECT_EQ(d.LevelCompleted, 0);
    EXPECT_EQ(d.Coins, 0);
    EXPECT_EQ(d.TotalScores, 7);
    EXPECT_EQ(d.CharacterUnlocked, (std::vector<bool>{false, true}));
    EXPECT_FALSE(d.RemoveAds);
    EXPECT_FALSE(d.FirstTime);
}

TEST_F(PersistentDataTest, UnreadableOrPartialStoredFlags) {
    PlayerPrefs::SetString("GameAnalytics", "{{{{");
    Boot();
    EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
    Restart();

    // Unlike GameData without its unlock list, a partial flags record is accepted: the absent
    // LevelSelection and the string "true" both read as false.
    PlayerPrefs::SetString("GameAnalytics", R"({"MainMenu":true,"FirstLoading":"true"})");
    log->Clear();
    Boot();
    EXPECT_EQ(LogCount("GameAnalyticsData Loaded From PlayerPrefs"), 1);
    EXPECT_TRUE(GameAssets::ga().MainMenu);
    EXPECT_FALSE(GameAssets::ga().FirstLoading);
    EXPECT_FALSE(GameAssets::ga().LevelSelection);
}

// With no character unlocked nothing could be played without a rewarded video: the first one reads as
// unlocked, the rest of the list as stored.
TEST_F(PersistentDataTest, AStoredListWithNoCharacterUnlockedOpensTheFirst) {
    struct Case {
        const char* stored;
        std::vector<bool> loaded;
    };
    // An empty list grows to one entry and the others keep their length. In the last two rows
    // another character is unlocked, so the first stays locked.
    const Case cases[] = {
        {"[]", {true}},
        {"[false]", {true}},
        {"[false,false,false]", {true, false, false}},
        {"[false,false,false,false]", {true, false, false, false}},
        {"[false,true,false]", {false, true, false}},
        {"[false,false,true]", {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString("GameData", std::string(R"({"LevelCompleted":2,"CharacterUnlocked":)") + c.stored +
                                               R"(,"FirstTime":false})");
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
        EXPECT_EQ(GameAssets::gameData().CharacterUnlocked, c.loaded);
        EXPECT_EQ(GameAssets::gameData().LevelCompleted, 2);
        Restart();
    }
}

// A NUL byte in a stored record makes the whole text invalid, also when a valid record comes before it.
TEST_F(PersistentDataTest, AStoredRecordWithANulByteLoadsLikeAnEmptyStore) {
    using namespace std::string_literals;
    const std::string data = R"({"LevelCompleted":5,"CharacterUnlocked":[true,true,true],"FirstTime":false})";
    const std::string flags = R"({"FirstLoading":true,"MainMenu":true})";
    // The s suffix keeps the NUL and what follows it; as plain C strings these tails would all end
    // at once and add nothing.
    for (const std::string& tail : {"\0"s, "\0junk"s, "\0{}"s}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        PlayerPrefs::SetString("GameData", data + tail);
        PlayerPrefs::SetString("GameAnalytics", flags + tail);
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("No GameData Found"), 1);
        EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
        // The part before the NUL is a valid record, so a reader that stopped there would load
        // LevelCompleted 5 and fail here.
        EXPECT_TRUE(Same(GameAssets::gameData(), GameData{}));
        EXPECT_FALSE(GameAssets::ga().MainMenu);
        Restart();
    }
}
