/*
 * Checks how the persistent data manager carries two records, GameData and GA, between the shared
 * assets in memory and JSON text in PlayerPrefs. Boot runs a scene with one manager, whose start
 * loads the stored text into the assets; an explicit save or a quit writes the assets back. Tests
 * of loading put text into the store before Boot, then look at the assets, the warnings and the
 * ".rejected" keys. Restart resets engine and assets but keeps the store and the log, so tests
 * that run several cases clear those themselves where old content would disturb the next check.
 */
#include "state/GameTestSupport.h"

#include "platform/core/Scene.h"
#include "state/PersistentDataManager.h"
#include "state/RecordJson.h"

#include <algorithm>
#include <map>

using gametest::GameTest;

namespace {
// Stored text that a load is meant to see has to be in place before Boot, since the manager reads
// it at its scene start. After a Restart the manager must be fetched through Boot again.
class PersistentDataTest : public GameTest {
protected:
    // A scene holding one manager on the shared assets, loaded and run for one frame (its scene start).
    PersistentDataManager& Boot(const std::string& objectName = "PersistentDataManager") {
        // The name is captured by value because the builder is kept by the scene manager and runs
        // after the registration has returned.
        SceneManager::RegisterScene("Boot", [objectName](Scene&) {
            auto& m = GameObject::Create(objectName).AddComponent<PersistentDataManager>();
            m.GData = &GameAssets::gameData();
            m._GA = &GameAssets::ga();
        });
        SceneManager::LoadFirstScene();
        Frames(1);
        return *PersistentDataManager::instance;
    }
    int Warnings(const std::string& prefix) const {
        int n = 0;
        // Adds one for each warning whose text begins with the prefix; rfind with position 0
        // matches only at the start, so a mention further on does not count.
        for (auto& l : log->lines()) n += l.level == LogLevel::Warning && l.text.rfind(prefix, 0) == 0;
        return n;
    }
};

// Compares member by member, the character list including its length. A member added to GameData
// must be added here too, or the tests would not notice its loss.
bool Same(const GameData& a, const GameData& b) {
    return a.LevelCompleted == b.LevelCompleted && a.Coins == b.Coins && a.TotalScores == b.TotalScores &&
           a.CharacterUnlocked == b.CharacterUnlocked && a.RemoveAds == b.RemoveAds && a.FirstTime == b.FirstTime;
}
} // namespace

TEST_F(PersistentDataTest, FirstRunKeepsAuthoredValuesAndSaysNothingWasFound) {
    Boot();
    EXPECT_EQ(LogCount("No GameData Found"), 1);
    EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
    // A default-built GameData stands for the authored values, so this fails if a load with
    // nothing stored touches a member.
    EXPECT_TRUE(Same(GameAssets::gameData(), GameData{}));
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
    // The text is compared as a whole, so a space, a member left out or another member order
    // fails, even for values that are still zero.
    const std::string expected =
        R"({"LevelCompleted":3,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,true],)"
        R"("RemoveAds":false,"FirstTime":false})";
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), expected);
    // The manager also keeps the text it has just saved, and it must equal what went into the
    // store.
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
    // The lists have 3, 1, 5 and 2 entries while the authored one has 3, so a load that filled the
    // existing list without resizing it would fail. The third case also carries a negative number
    // of coins.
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
        // Alternating values make a swap of two neighbouring flags visible.
        GameAssets::ga() = GA{true, false, true, false, true, false};
        m.SaveGameData();
        m.SaveGameAnalyticsData();

        // Puts the assets back to their authored values, so whatever is found after the next Boot
        // must have come from the store.
        Restart();
        // Restart keeps the captured log; without clearing it, lines from the first Boot could be
        // counted for the second.
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
        EXPECT_EQ(LogCount("GameAnalyticsData Loaded From PlayerPrefs"), 1);
        EXPECT_TRUE(Same(GameAssets::gameData(), c)) << RecordJson::ToJson(GameAssets::gameData());
        EXPECT_EQ(GameAssets::gameData().CharacterUnlocked.size(), c.CharacterUnlocked.size());
        const GA& g = GameAssets::ga();
        EXPECT_TRUE(g.FirstLoading && !g.MainMenu && g.LevelSelection && !g.CharacterSelection && g.GarageSelection &&
                    !g.ModeSelection);
        // The store is not emptied, so the next case's first Boot loads this record; that does no
        // harm, as the assets are overwritten before they are saved.
        Restart();
    }
}

TEST_F(PersistentDataTest, SecondManagerDestroysItselfAndTheFirstDoesNotLoadAgain) {
    auto& first = Boot();
    // The store says 5 and memory says 7. If the second manager's start caused another load,
    // LevelCompleted would fall back to 5 and the unsaved 7 would be lost.
    PlayerPrefs::SetString("GameData", RecordJson::ToJson(GameData{5, 0, 0, {true, true, true}, false, false}));
    GameAssets::gameData().LevelCompleted = 7; // in memory only, not yet saved

    auto& second = GameObject::Create("PersistentDataManager (2)").AddComponent<PersistentDataManager>();
    second.GData = &GameAssets::gameData();
    second._GA = &GameAssets::ga();
    // The reference tests false once the object is destroyed, which a plain pointer could not
    // show.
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
    // The save is expected within the frame that follows the quit request, so the store is read
    // only after it.
    Frames(1);
    std::string problem;
    auto data = RecordJson::ParseGameData(PlayerPrefs::GetString("GameData"), problem);
    auto flags = RecordJson::ParseGA(PlayerPrefs::GetString("GameAnalytics"), problem);
    ASSERT_TRUE(data && flags);
    EXPECT_EQ(data->LevelCompleted, 4);
    EXPECT_TRUE(flags->LevelSelection);
    // GameData first, then GA.
    auto texts = LogTexts();
    // Gives the index of the first log line that begins with the prefix, or -1 when there is none.
    auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    // Needed beside the order check: a missing GameData line would give -1, which is less than any
    // real index and would pass as "first".
    EXPECT_GE(at("GameData Saved In PlayerPrefs: "), 0);
    EXPECT_LT(at("GameData Saved In PlayerPrefs: "), at("GameAnalyticsData Saved In PlayerPrefs: "));
}

// Text that is no JSON object is no record: the load finds nothing, warns once and keeps the text beside the key,
// since the quit save writes over it. Nothing stored at all says nothing and keeps nothing.
TEST_F(PersistentDataTest, StoredTextThatIsNoObjectLoadsLikeAnEmptyStoreAndIsKept) {
    struct Case {
        const char* text;
        bool warns;
    };
    // The JSON text null counts as nothing stored and draws no warning, whereas valid JSON of
    // another kind, such as 42 or an array, is warned about just like broken text.
    const Case cases[] = {
        {"", false}, {"null", false}, {"{not json", true}, {"[true,false]", true}, {"42", true}, {"\"GameData\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString("GameData", c.text);
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("No GameData Found"), 1);
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 0);
        EXPECT_EQ(Warnings("Stored GameData ignored"), c.warns ? 1 : 0);
        EXPECT_TRUE(Same(GameAssets::gameData(), GameData{}));
        EXPECT_EQ(PlayerPrefs::HasKey("GameData.rejected"), c.warns);
        if (c.warns) {
            EXPECT_EQ(PlayerPrefs::GetString("GameData.rejected"), c.text);
        }
        Restart();
        // Also removes GameData.rejected. Left behind, it would hold the previous case's text, and
        // the next one would not be kept under the plain name that the check reads.
        PlayerPrefs::DeleteAll();
    }
}

// A record that holds members of another type, or lacks its list of characters, keeps every member that is
// usable: the others read as zero (the list of characters as the first one unlocked), one warning names them,
// the stored text is kept under GameData.rejected, and the quit save writes the mended record, not the
// authored one. Any other member left out reads as zero without a word, as the stored form has it.
TEST_F(PersistentDataTest, AStoredRecordMissingOrMistypingMembersIsMended) {
    const char* members[] = {"LevelCompleted", "Coins", "TotalScores", "CharacterUnlocked", "RemoveAds", "FirstTime"};
    // A whole record, with one member's JSON replaced (nullptr leaves the member out).
    auto withMember = [&](const std::string& name, const char* json) {
        const std::map<std::string, std::string> whole = {{"LevelCompleted", "5"}, {"Coins", "2"},
                                                          {"TotalScores", "40"},   {"CharacterUnlocked", "[true,true]"},
                                                          {"RemoveAds", "true"},   {"FirstTime", "false"}};
        std::string text;
        for (const char* m : members) {
            if (m == name && json == nullptr) continue;
            // The separator depends on whether text is still empty, not on the position, so
            // leaving out the first member does not produce a leading comma.
            text += std::string(text.empty() ? "{" : ",") + "\"" + m + "\":" + (m == name ? json : whole.at(m));
        }
        return text + "}";
    };
    // Must hold the same values as the map in withMember, because the expected results are made
    // from it by changing one member.
    const GameData whole{5, 2, 40, {true, true}, true, false};
    struct Case {
        std::string text;
        GameData loaded;
        std::vector<std::string> rejected;
    };
    // The first record lacks five members, yet only CharacterUnlocked is named. In the second, 2.5
    // is no whole number and 1 is no boolean, so both members fall back to zero values, while the
    // unknown member Extra passes without a warning.
    std::vector<Case> cases = {
        {R"({"LevelCompleted":4})", GameData{4, 0, 0, {true}, false, false}, {"CharacterUnlocked"}},
        {R"({"LevelCompleted":"3","Coins":2.5,"TotalScores":7,"Extra":{"a":1},)"
         R"("CharacterUnlocked":[false,true],"RemoveAds":1,"FirstTime":"no"})",
         GameData{0, 0, 7, {false, true}, false, false},
         {"LevelCompleted", "Coins", "RemoveAds", "FirstTime"}},
    };
    // 2147483648 and -2147483649 lie one step outside the range of a 32-bit int; they must read as
    // 0, not wrap around or stop at the limit.
    for (const char* bad : {"\"3\"", "3.5", "2147483648", "-2147483649", "null", "\"\"", "true", "[3]"}) {
        GameData d = whole;
        d.LevelCompleted = 0;
        cases.push_back({withMember("LevelCompleted", bad), d, {"LevelCompleted"}});
    }
    // The list is taken whole or not at all: one null among booleans rejects it, and numbers do
    // not pass for booleans. The fallback is a list with a single unlocked entry.
    for (const char* bad : {"null", "\"true,false\"", "[1,0,0]", "[true,null]", "{}", "true"}) {
        GameData d = whole;
        d.CharacterUnlocked = {true};
        cases.push_back({withMember("CharacterUnlocked", bad), d, {"CharacterUnlocked"}});
    }
    for (const char* bad : {"\"true\"", "1", "null"}) {
        GameData d = whole;
        d.RemoveAds = false;
        cases.push_back({withMember("RemoveAds", bad), d, {"RemoveAds"}});
    }
    // FirstTime needs no line of its own here, since the whole record already has it false, the
    // value a missing boolean reads as.
    for (const char* member : members) {
        GameData d = whole;
        if (std::string(member) == "LevelCompleted") d.LevelCompleted = 0;
        if (std::string(member) == "Coins") d.Coins = 0;
        if (std::string(member) == "TotalScores") d.TotalScores = 0;
        if (std::string(member) == "CharacterUnlocked") d.CharacterUnlocked = {true};
        if (std::string(member) == "RemoveAds") d.RemoveAds = false;
        const bool noted = std::string(member) == "CharacterUnlocked";
        cases.push_back(
            {withMember(member, nullptr), d, noted ? std::vector<std::string>{member} : std::vector<std::string>{}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString("GameData", c.text);
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("GameData Loaded From PlayerPrefs"), 1);
        EXPECT_EQ(LogCount("No GameData Found"), 0);
        EXPECT_TRUE(Same(GameAssets::gameData(), c.loaded)) << RecordJson::ToJson(GameAssets::gameData());
        // A record that lacks only a member other than the list loads silently, so neither a
        // warning nor a kept copy may appear.
        if (c.rejected.empty()) {
            EXPECT_EQ(Warnings("Stored GameData"), 0);
            EXPECT_FALSE(PlayerPrefs::HasKey("GameData.rejected"));
            Restart();
            PlayerPrefs::DeleteAll();
            continue;
        }
        ASSERT_EQ(Warnings("Stored GameData mended"), 1);
        std::string warning;
        // Exactly one mending warning was required above; its text is picked out here to see which
        // members it names.
        for (auto& l : log->lines())
            if (l.level == LogLevel::Warning) warning = l.text;
        for (const char* m : members) {
            // A rejected member appears as its name followed by a bracketed reason. The comparison
            // runs both ways, so naming a usable member fails just as omitting a rejected one
            // does.
            bool named = warning.find(std::string(m) + " (") != std::string::npos;
            EXPECT_EQ(named, std::find(c.rejected.begin(), c.rejected.end(), m) != c.rejected.end())
                << m << ": " << warning;
        }
        EXPECT_NE(warning.find("GameData.rejected"), std::string::npos) << warning;
        EXPECT_EQ(PlayerPrefs::GetString("GameData.rejected"), c.text);

        Application::Quit();
        Frames(1);
        // The quit save replaces the faulty text with the mended record, and the copy under
        // GameData.rejected must still hold the original afterwards.
        EXPECT_EQ(PlayerPrefs::GetString("GameData"), RecordJson::ToJson(c.loaded));
        EXPECT_EQ(PlayerPrefs::GetString("GameData.rejected"), c.text);
        Restart();
        PlayerPrefs::DeleteAll();
    }
}

// A kept text is never written over: the same text rejected again is kept once, another one beside it.
TEST_F(PersistentDataTest, RejectedTextsAreKeptSideBySide) {
    const std::string first = R"({"LevelCompleted":4})";
    const std::string second = "{not json";
    // There is no DeleteAll between the passes, so kept texts add up. The first pass fills
    // GameData.rejected, the second finds the same text there and adds nothing, and the third goes
    // to GameData.rejected.2.
    for (const std::string& text : {first, first, second}) {
        PlayerPrefs::SetString("GameData", text);
        Boot();
        Restart();
    }
    EXPECT_EQ(PlayerPrefs::GetString("GameData.rejected"), first);
    EXPECT_EQ(PlayerPrefs::GetString("GameData.rejected.2"), second);
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData.rejected.3"));
}

TEST_F(PersistentDataTest, UnreadableOrPartialStoredFlagsAreKeptAndMended) {
    PlayerPrefs::SetString("GameAnalytics", "{{{{");
    Boot();
    EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
    EXPECT_EQ(Warnings("Stored GameAnalyticsData ignored"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics.rejected"), "{{{{");
    Restart();
    // Frees GameAnalytics.rejected, so the partial record below is kept under the plain name and
    // not under a numbered one.
    PlayerPrefs::DeleteAll();

    // Two different flaws: FirstLoading is a string, which must be named in the warning, and
    // ModeSelection is missing, which reads as false without being named.
    const std::string partial = R"({"MainMenu":true,"FirstLoading":"true","LevelSelection":true,)"
                                R"("CharacterSelection":false,"GarageSelection":false})";
    PlayerPrefs::SetString("GameAnalytics", partial);
    log->Clear();
    Boot();
    EXPECT_EQ(LogCount("GameAnalyticsData Loaded From PlayerPrefs"), 1);
    EXPECT_TRUE(GameAssets::ga().MainMenu);
    EXPECT_TRUE(GameAssets::ga().LevelSelection);
    EXPECT_FALSE(GameAssets::ga().FirstLoading);
    EXPECT_FALSE(GameAssets::ga().ModeSelection);
    ASSERT_EQ(Warnings("Stored GameAnalyticsData mended"), 1);
    for (auto& l : log->lines())
        if (l.level == LogLevel::Warning) {
            EXPECT_NE(l.text.find("FirstLoading (not a boolean"), std::string::npos) << l.text;
            EXPECT_EQ(l.text.find("ModeSelection"), std::string::npos) << l.text;
            EXPECT_EQ(l.text.find("MainMenu ("), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("GameAnalytics.rejected"), std::string::npos) << l.text;
        }
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics.rejected"), partial);
    // A whole record says nothing and keeps nothing.
    Restart();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("GameAnalytics", RecordJson::ToJson(GA{true, true, false, false, false, false}));
    log->Clear();
    Boot();
    // The short prefix covers both the "ignored" and the "mended" warning, for either record.
    EXPECT_EQ(Warnings("Stored"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("GameAnalytics.rejected"));
}

// With no character unlocked nothing could be played without a rewarded video: the first one reads as
// unlocked, the rest of the list as stored.
TEST_F(PersistentDataTest, AStoredListWithNoCharacterUnlockedOpensTheFirst) {
    struct Case {
        const char* stored;
        std::vector<bool> loaded;
    };
    // Only a list without any true entry is changed. [false,false,false] becomes
    // {true,false,false} and keeps its length, [] grows to one entry, and [false,true,false] stays
    // as it is with the first character still locked.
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
    // The s suffix makes strings that know their length. As plain literals these would end at the
    // NUL when converted, and the stored text would be the valid record alone.
    for (const std::string& tail : {"\0"s, "\0junk"s, "\0{}"s}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        PlayerPrefs::SetString("GameData", data + tail);
        PlayerPrefs::SetString("GameAnalytics", flags + tail);
        log->Clear();
        Boot();
        EXPECT_EQ(LogCount("No GameData Found"), 1);
        EXPECT_EQ(LogCount("No GameAnalyticsData Found"), 1);
        // The record before the NUL says LevelCompleted 5, so a reader that stopped at that byte
        // would load it and fail here.
        EXPECT_TRUE(Same(GameAssets::gameData(), GameData{}));
        EXPECT_FALSE(GameAssets::ga().MainMenu);
        Restart();
    }
}
