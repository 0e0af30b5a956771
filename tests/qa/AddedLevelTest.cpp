// A level added by its record alone: an eleventh record, level 1's under a script type of the test's own, is an
// eleventh tile in level selection and an eleventh level that the autopilot wins from the menus. It is now the
// last level, so its complete panel offers no next one.
#include "level/Level1Handler.h"
#include "menus/LevelHandler.h"
#include "platform/core/ComponentTypes.h"
#include "qa/Autopilot.h"
#include "state/GameTestSupport.h"
#include "support/LevelFiles.h"

#include <string>

namespace {
// Level 1's banana count again, under its own type name.
class BonusBananasHandler : public Level1Handler {
    HM_COMPONENT(BonusBananasHandler)

public:
    static void DeclareOperations(Operations<BonusBananasHandler>& ops) {
        ops.Add("AfterCutCam", &BonusBananasHandler::AfterCutCam);
        ops.Add("CheckForBananas", &BonusBananasHandler::CheckForBananas);
        ops.Add("End", &BonusBananasHandler::End);
    }
};

class AddedLevelTest : public gametest::GameTest {};
} // namespace

TEST_F(AddedLevelTest, AnEleventhRecordUnderANewScriptTypeIsALevelTheAutopilotWins) {
    ComponentTypes::Register<BonusBananasHandler>();
    nlohmann::json doc = hm_test::TempLevelFile::Shipped();
    nlohmann::json bonus = doc["levels"][1];
    bonus["handler"] = "BonusBananasHandler";
    doc["levels"].push_back(bonus);
    const int added = static_cast<int>(doc["levels"].size()) - 1;
    ASSERT_EQ(added, 10) << "the ten shipped levels, then the added one";
    hm_test::TempLevelFile file(doc);

    // Every level before it won, so it is open.
    PlayerPrefs::SetString("GameData", "{\"LevelCompleted\":" + std::to_string(added) +
                                           ",\"Coins\":0,\"TotalScores\":0,\"CharacterUnlocked\":[true,false,false],"
                                           "\"RemoveAds\":false,\"FirstTime\":false}");
    RegisterGameScenes();
    SceneManager::LoadFirstScene();
    Frames(1);
    Autopilot& pilot = Autopilot::Begin(added, false);

    size_t tiles = 0;
    BonusBananasHandler* script = nullptr;
    bool ownCounter = false, otherCounter = false;
    for (int frame = 0; frame < hm_test::FramesFor(300.0) && !pilot.done(); ++frame) {
        Frames(1);
        if (auto* selection = LevelHandler::instance.get()) tiles = selection->levelButtons.size();
        auto* gp = GamePlayHandler::instance.get();
        if (!gp || gp->levels.size() <= static_cast<size_t>(added) || !gp->playStarted()) continue;
        Levels& level = gp->levels[static_cast<size_t>(added)];
        script = level.LevelHandler ? level.LevelHandler->GetComponent<BonusBananasHandler>() : nullptr;
        // Its own counter icon shows its count, not level 1's.
        if (level.Image && level.Image->gameObject().activeInHierarchy()) ownCounter = true;
        if (gp->levels[1].Image && gp->levels[1].Image->gameObject().activeInHierarchy()) otherCounter = true;
    }

    ASSERT_TRUE(pilot.done()) << Autopilot::Describe(pilot.result());
    EXPECT_EQ(tiles, static_cast<size_t>(added + 1)) << "a level-selection tile per record";
    ASSERT_NE(script, nullptr) << "the record's script, made by its type name";
    EXPECT_EQ(script->Level, added);
    EXPECT_TRUE(ownCounter);
    EXPECT_FALSE(otherCounter);
    const Autopilot::Result& r = pilot.result();
    EXPECT_EQ(r.level, added);
    EXPECT_TRUE(r.won) << Autopilot::Describe(r);
    EXPECT_GT(r.health, 0) << Autopilot::Describe(r);
    EXPECT_DOUBLE_EQ(r.limit, doc["levels"][1]["time"].get<double>());
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, added + 1);
    GameObject* next = GameObject::Find("NextBtn");
    EXPECT_EQ(next, nullptr) << "the last level's complete panel offers no next level";
    EXPECT_TRUE(GameObject::Find("LevelCompletePanel"));
    for (const auto& line : log->lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}
