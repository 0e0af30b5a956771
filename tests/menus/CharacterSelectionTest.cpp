/*
 * Drives the character selection screen in a running game by calling its handlers directly, then
 * checks what is shown, what the game manager holds and what was stored. A test sets the unlock
 * list and the current character, enters the scene, and reads the visible state back as one
 * snapshot of list indices. Entering must come before the screen pointer is used, because the
 * pointer is taken from the scene just loaded and taken again on each entry. The trace records the
 * order and number of side effects, so tests clear it just before the action they measure.
 */
#include "state/GameTestSupport.h"

#include "menus/CharacterSelection.h"
#include "menus/Eating.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "scenes/MouseModel.h"
#include "state/RecordJson.h"

#include <optional>
#include <set>

using gametest::GameTest;

namespace {
class CharacterSelectionTest : public GameTest {
protected:
    void Enter() {
        GameManager::instance->ChangeScene("CharacterSelection");
        // The change takes effect in the frames after the request, so the active scene and its
        // instance are read only once some have run.
        Frames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "CharacterSelection");
        cs = CharacterSelection::instance.get();
        ASSERT_NE(cs, nullptr);
        ASSERT_EQ(cs->Players.size(), 3u);
    }
    void Start() {
        StartGameAt("MainMenu");
        Enter();
    }
    // Which character is shown, with which button; checks that only one of each is.
    struct View {
        // Each field is an index into the matching list, or -1 when nothing there is on. {1, -1,
        // 1, 1, 1} means character 1 shown with its buy button, its item and its agent, and no
        // select button.
        int player = -1;
        int select = -1;
        int buy = -1;
        int item = -1;
        int walking = -1;
    };
    View Shown() const {
        View v;
        // Scans the whole list instead of stopping at the first active object, so a second one
        // finds out already set and fails the check.
        auto only = [](const std::vector<Ref<GameObject>>& list, int& out) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i]->activeSelf()) {
                    EXPECT_EQ(out, -1) << "two shown at once";
                    out = static_cast<int>(i);
                }
        };
        only(cs->Players, v.player);
        only(cs->SlectBtn, v.select);
        only(cs->BuyBtn, v.buy);
        only(cs->items, v.item);
        // Walking is read from the agent's enabled state for all the players, hidden ones
        // included, so an agent left running on a mouse no longer shown is caught too.
        for (size_t i = 0; i < cs->Players.size(); ++i)
            if (cs->Players[i]->GetComponent<NavMeshAgent>()->enabled()) {
                EXPECT_EQ(v.walking, -1) << "two agents enabled";
                v.walking = static_cast<int>(i);
            }
        return v;
    }
    // Changes the record in memory only. Call it before Enter when the opening view has to reflect
    // the list.
    static void Unlocked(std::vector<bool> v) { GameAssets::gameData().CharacterUnlocked = std::move(v); }
    // Parses what was saved, not the live record, so a test can tell a stored unlock from one that
    // exists only in memory. The result is empty when the text does not parse.
    std::optional<GameData> Stored() const {
        std::string problem;
        return RecordJson::ParseGameData(PlayerPrefs::GetString("GameData"), problem);
    }
    // Borrowed from the loaded scene, not owned. After a scene change it must be fetched again
    // through Enter.
    CharacterSelection* cs = nullptr;
};
} // namespace

TEST_F(CharacterSelectionTest, OpensOnTheCurrentCharacterWithItsButton) {
    StartGameAt("MainMenu");
    Unlocked({true, false, true});
    struct Case {
        int current;
        View view;
    };
    // Only character 1 is locked, so its row has buy 1 and select -1 while the other rows have the
    // reverse. Item and walking follow the shown character whether it is locked or not.
    const Case cases[] = {{0, {0, 0, -1, 0, 0}}, {1, {1, -1, 1, 1, 1}}, {2, {2, 2, -1, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "current " << c.current);
        GameManager::instance->CharacterSelected = c.current;
        Enter();
        View v = Shown();
        EXPECT_EQ(v.player, c.view.player) << c.current;
        EXPECT_EQ(v.select, c.view.select) << c.current;
        EXPECT_EQ(v.buy, c.view.buy) << c.current;
        EXPECT_EQ(v.item, c.view.item) << c.current;
        EXPECT_EQ(v.walking, c.view.walking) << c.current;
        // Leaves the scene so that the next case opens it afresh and reads the new current
        // character.
        GameManager::instance->ChangeScene("MainMenu");
        Frames(1);
    }
}

TEST_F(CharacterSelectionTest, BrowsingWrapsAtBothEnds) {
    Start();
    Unlocked({true, true, true});
    // Counting from character 0, the third step wraps from 2 to 0 and the fourth goes on to 1.
    const int expectedNext[] = {1, 2, 0, 1};
    for (int e : expectedNext) {
        cs->NextCharacter();
        EXPECT_EQ(GameManager::instance->CharacterSelected, e);
        EXPECT_EQ(Shown().player, e);
        EXPECT_EQ(Shown().walking, e);
    }
    // Continues from the 1 reached above: down to 0, round to 2, down again to 0, and round to 2 a
    // second time.
    const int expectedPrevious[] = {0, 2, 1, 0, 2};
    for (int e : expectedPrevious) {
        cs->PreviousCharacter();
        EXPECT_EQ(GameManager::instance->CharacterSelected, e);
        EXPECT_EQ(Shown().item, e);
    }
}

TEST_F(CharacterSelectionTest, LockedCharacterOffersOnlyTheUnlockButtonAndCannotBeSelected) {
    Start();
    // No unlock list is set here, so the test relies on the starting record, in which character 1
    // is locked.
    cs->NextCharacter();
    View v = Shown();
    EXPECT_EQ(v.player, 1);
    EXPECT_EQ(v.buy, 1);
    EXPECT_EQ(v.select, -1);
    log->Clear();
    // The handler is called although its button is hidden, so the refusal has to come from the
    // handler and not from the button being out of reach.
    cs->CharacterSelect();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "CharacterSelection");
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData"));
}

TEST_F(CharacterSelectionTest, RewardUnlocksTheRequestedCharacterAndSavesAtOnce) {
    Start();
    cs->NextCharacter();
    // Drops the ads recorded while starting, so the count below covers only what WatchVideo asks
    // for.
    trace->Clear();
    cs->WatchVideo(1);
    int rewarded = 0;
    for (auto& r : trace->Of("ad"))
        if (r.fields["op"] == "ShowRewarded") ++rewarded;
    EXPECT_EQ(rewarded, 1);
    // The player browses on before the video ends; the reward is still for character 1.
    cs->NextCharacter();
    EXPECT_EQ(GameManager::instance->CharacterSelected, 2);
    // The test delivers the reward itself. The unlock must use the number given to WatchVideo,
    // since the current character is 2 by now.
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().CharacterUnlocked, (std::vector<bool>{true, true, false}));
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->CharacterUnlocked, (std::vector<bool>{true, true, false}));
    // The reward also brings the display back from character 2 to character 1, which the following
    // select press depends on.
    View v = Shown();
    EXPECT_EQ(v.player, 1);
    EXPECT_EQ(v.select, 1);
    EXPECT_EQ(v.buy, -1);
    // The select button shown belongs to the character shown.
    EXPECT_EQ(GameManager::instance->CharacterSelected, 1);
    EXPECT_EQ(v.walking, 1);
    cs->CharacterSelect();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
}

TEST_F(CharacterSelectionTest, AShortUnlockListReadsMissingEntriesAsLockedAndGrowsOnUnlock) {
    StartGameAt("MainMenu");
    Unlocked({true});
    GameManager::instance->CharacterSelected = 2;
    Enter();
    EXPECT_EQ(Shown().buy, 2);
    cs->WatchVideo(2);
    GameManager::instance->OnWatchVideoReward();
    // The list grows from one entry to three, and the gap at index 1 is filled with false, so
    // unlocking character 2 does not give away character 1.
    EXPECT_EQ(GameAssets::gameData().CharacterUnlocked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Shown().select, 2);
    // A reward for a number outside the list changes nothing.
    cs->WatchVideo(7);
    GameManager::instance->OnWatchVideoReward();
    // Growth stops at the number of characters: had 7 been accepted, the list would now have eight
    // entries.
    EXPECT_EQ(GameAssets::gameData().CharacterUnlocked.size(), 3u);
}

TEST_F(CharacterSelectionTest, SelectStoresTheRecordBeforeLevelSelectionOpens) {
    Start();
    trace->Clear();
    cs->CharacterSelect();
    // This second call arrives before the scene has changed, so it must be ignored. Otherwise the
    // record would be stored twice and the count of one below would fail.
    cs->CharacterSelect(); // a double tap
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
    auto prefs = trace->Of("prefs");
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0].fields["key"], "GameData");
    EXPECT_FALSE(prefs[0].loadPending) << "stored before the scene change was even asked for";
    // Keeps the two kinds in the order they were recorded. The exact match also shows that the two
    // taps led to a single scene change.
    std::vector<std::string> order;
    for (auto& r : trace->all())
        if (r.kind == "prefs" || r.kind == "scene") order.push_back(r.kind);
    EXPECT_EQ(order, (std::vector<std::string>{"prefs", "scene"}));
}

TEST_F(CharacterSelectionTest, BackKeepsALockedCharacterAsTheCurrentOne) {
    Start();
    // Browsing by itself already moves CharacterSelected, and going back does not restore the
    // earlier value.
    cs->NextCharacter();
    cs->BackScence();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(GameManager::instance->CharacterSelected, 1);
}

TEST_F(CharacterSelectionTest, ShownMouseWalksToTheSpotThenEats) {
    Start();
    // Walking needs a navigation mesh, so its absence stops the test here instead of showing up as
    // a mouse that never moved.
    ASSERT_TRUE(NavMesh::hasMesh());
    GameObject& mouse = *cs->Players[0];
    const float startDistance = Vec3::Distance(mouse.transform().position(), cs->target->transform().position());
    // The two log texts mark the stages: the first is there from the start, the second must not
    // appear until the mouse has walked.
    EXPECT_GT(LogCount("111"), 0);
    EXPECT_EQ(LogCount("2222"), 0);
    Seconds(4.0);
    const float endDistance = Vec3::Distance(mouse.transform().position(), cs->target->transform().position());
    EXPECT_LT(endDistance, startDistance - 1.0f);
    EXPECT_GT(LogCount("2222"), 0);
    EXPECT_TRUE(mouse.GetComponent<Animator>()->GetBool("Eating"));
    // The walk logs the distance every frame in the number form of the screens.
    bool distanceLogged = false;
    for (auto& t : LogTexts()) distanceLogged = distanceLogged || t.find('.') != std::string::npos;
    EXPECT_TRUE(distanceLogged);
    // Arriving at the food sets the showcase flag; browsing clears it.
    ASSERT_TRUE(Eating::Instance);
    EXPECT_TRUE(Eating::Instance->EatingMouse);
    EXPECT_GE(LogCount("ssssssssssssss"), 2);
    cs->NextCharacter();
    EXPECT_FALSE(Eating::Instance->EatingMouse);
}

TEST_F(CharacterSelectionTest, StartSendsItsEventAndBannerOnce) {
    StartGameAt("MainMenu");
    // Cleared after the main menu is up, so the exact list below holds only the ads of the
    // selection screen.
    trace->Clear();
    Enter();
    std::vector<std::string> ops;
    for (auto& r : trace->Of("ad")) ops.push_back(r.fields["op"]);
    EXPECT_EQ(ops, (std::vector<std::string>{"ShowBanner", "HideBigBanner"}));
    GameManager::instance->ChangeScene("MainMenu");
    Frames(2);
    // The trace is kept across both visits, so one event in total means the second visit sent
    // none.
    Enter();
    int events = 0;
    for (auto& r : trace->Of("analytics"))
        if (r.fields["p1"] == "Character_Selection") ++events;
    EXPECT_EQ(events, 1);
}

// Uses no fixture, so it resets the engine itself at both ends and leaves no objects behind for
// other tests.
TEST(MouseModel, BodyIsTheFirstChildOfTheFirstChild) {
    Engine::Reset();
    GameObject& mouse = GameObject::Create("Mouse");
    GameObject& model = MouseModel::Build(mouse, MouseModel::CharacterMaterial(1));
    EXPECT_EQ(&mouse.GetChild(0), &model);
    SkinnedMeshRenderer* body = MouseModel::Body(mouse);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->material.name, "FieldMouse");
    // Head, ears, eyes, nose and tail are there too.
    for (const char* part : {"Head", "Tail"}) EXPECT_NE(model.FindChild(part), nullptr) << part;
    GameObject* head = model.FindChild("Head");
    for (const char* part : {"EarLeft", "EarRight", "EyeLeft", "EyeRight", "Nose"})
        EXPECT_NE(head->FindChild(part), nullptr) << part;
    // A set drops repeats, so two characters sharing a material name would lower the count.
    std::set<std::string> looks;
    for (int i = 0; i < MouseModel::kCharacters; ++i) looks.insert(MouseModel::CharacterMaterial(i).name);
    EXPECT_EQ(looks.size(), 3u);
    Engine::Reset();
}
