// The ten level scripts: counters and labels every 3 s, the goal action once, the closing times of levels 1, 8,
// 4 and 9, and the tutorial's two 5 s steps.
#include "level/ItemsTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/WayPoint.h"
#include "level/Level0Handler.h"
#include "level/Level1Handler.h"
#include "level/Level2Handler.h"
#include "level/Level3Handler.h"
#include "level/Level4Handler.h"
#include "level/Level5Handler.h"
#include "level/Level6Handler.h"
#include "level/Level7Handler.h"
#include "level/Level8Handler.h"
#include "level/Level9Handler.h"

using itemtest::ItemsWorld;

namespace {
// Runs the level scripts over hand-made level records and reads the outcome from labels, flags and
// scene objects. A test calls Level for the record and its inactive root, adds the script and
// wires its references, and only then runs the first frame, which brings the level up. Collect
// plays the part of the player by switching items off, and the counting scripts notice this at
// their next 3 s check. The waits in a test add up from bring-up, so changing one shifts the later
// ones; a deadline is usually checked just before and just after it.
class Objectives : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        GameObject& guides = GameObject::Create("DestinationFinderManager");
        guide = &guides.AddComponent<DestinationFinderManager>();
        GameObject& prefab = GameObject::Create("DestinationFinderPrefab");
        // The prefab is an empty, inactive object, because the tests ask only whether a guide
        // exists, which one it is and what it is aimed at.
        prefab.SetActive(false);
        guide->destinationFinderPrefab = Ref<GameObject>(prefab);
        guide->player = Ref<GameObject>(player);
        GameObject& canvas = *GameObject::Find("MainPanel");
        // "authored" and "/?" are recognisable starting texts: a test that still reads them knows
        // that no script has written to the label.
        progress =
            UiBuild::Text(canvas, "Progress", "authored", UiRect::Centered({0, 0}, {100, 50})).GetComponent<Text>();
        total = UiBuild::Text(canvas, "Total", "/?", UiRect::Centered({100, 0}, {100, 50})).GetComponent<Text>();
    }

    // The level's objects parent, inactive until bring-up, with `n` items under it.
    GameObject& Level(int level, int n) {
        Select(level);
        GameObject& root = GameObject::Create("LevelObjects" + std::to_string(level));
        // Switched off before a test adds its script, so that the script begins with the level and
        // not while it is still being wired.
        root.SetActive(false);
        Levels& rec = gp->levels[static_cast<size_t>(level)];
        rec.LevelHandler = Ref<GameObject>(root);
        for (int i = 0; i < n; ++i) {
            GameObject& item = GameObject::Create("Item" + std::to_string(i), &root);
            // The items stand at x = 6, 9, 12 and so on (i = 0 gives 3 * 2) at z = 20, well away
            // from the mouse near the origin.
            item.transform().localPosition = Vector3(3.0f * static_cast<float>(i + 2), 0.5f, 20.0f);
            rec.Pickables.push_back(Ref<GameObject>(item));
        }
        GameObject& icon = UiBuild::Image(*GameObject::Find("MainPanel"), "Image" + std::to_string(level),
                                          UiRect::Centered({0, 200}, {80, 80}));
        // Hidden at first, so a test can tell whether the level's script showed its counter icon.
        icon.SetActive(false);
        rec.Image = Ref<::Image>(icon.GetComponent<::Image>());
        return root;
    }
    void Collect(int level, int k) {
        // Switches off the first k items, counted from the start of the list and not from the last
        // call: Collect(8, 2) followed by Collect(8, 3) leaves three collected, not five. k must
        // not exceed the number of items, as the index is not checked.
        auto& items = gp->levels[static_cast<size_t>(level)].Pickables;
        for (int i = 0; i < k; ++i) items[static_cast<size_t>(i)]->SetActive(false);
    }
    GameObject& Goal(GameObject& root, const std::string& name) {
        GameObject& g = GameObject::Create(name, &root);
        g.transform().localPosition = Vector3(-10.0f, 0.0f, -10.0f);
        // The goal is switched off itself, not just through its parent, so activeSelf stays false
        // after bring-up until something activates the goal.
        g.SetActive(false);
        return g;
    }

    DestinationFinderManager* guide = nullptr;
    Text* progress = nullptr;
    Text* total = nullptr;
};
} // namespace

TEST_F(Objectives, Level1CountsEvery3sAndClosesOnce6sAfterTheCheckThatSawTheLastBanana) {
    GameObject& root = Level(1, 5);
    auto& script = root.AddComponent<Level1Handler>();
    script.Eaten = Ref<Text>(progress);
    script.Total = Ref<Text>(total);
    Frames(1); // bring-up: play starts at once (no opening cut-scene)
    Seconds(0.1);
    EXPECT_TRUE(gp->levels[1].Image->gameObject().activeSelf());
    EXPECT_EQ(total->text, "/5");
    Collect(1, 5); // all within the first 3 s
    // About 2.6 s have passed after this wait, still short of the first check, so the five
    // collected items must not show yet.
    Seconds(2.5);
    EXPECT_EQ(progress->text, "authored") << "the label waits for the first check";
    Seconds(0.5); // first check at 3.01 s
    EXPECT_EQ(progress->text, "5");
    EXPECT_EQ(script.BananaEaten, 5);
    // The flag drops in the same check that sees the full count, and the 6 s to the closing run
    // from there.
    EXPECT_FALSE(script.check);
    // About 3.1 s have passed and the closing is due near 9.0 s (3.0 + 6), so this wait ends at
    // 8.9 s, just short of it, and the next one at 9.2 s, just past it.
    Seconds(5.8);
    EXPECT_FALSE(gp->closingStarted());
    Seconds(0.3);
    EXPECT_TRUE(gp->closingStarted());
}

TEST_F(Objectives, Level8ClosesAlso6sAfterTheLastBerry) {
    GameObject& root = Level(8, 3);
    auto& script = root.AddComponent<Level8Handler>();
    script.Eaten = Ref<Text>(progress);
    script.Total = Ref<Text>(total);
    Frames(1);
    Seconds(3.2); // first check: nothing yet
    // A check that counts zero leaves the label as it was and does not write "0".
    EXPECT_EQ(progress->text, "authored");
    EXPECT_TRUE(script.check);
    // Two of three items must update the label at the 6 s check without ending the count.
    Collect(8, 2);
    Seconds(3.0);
    EXPECT_EQ(progress->text, "2");
    EXPECT_EQ(script.BerriesEaten, 2);
    Collect(8, 3);
    Seconds(3.0); // the check at 9.01 s sees the last one
    EXPECT_EQ(progress->text, "3");
    // About 9.2 s have passed and the closing is due near 15.0 s; this wait ends at 14.9 s and the
    // next at 15.3 s.
    Seconds(5.7);
    EXPECT_FALSE(gp->closingStarted());
    Seconds(0.4);
    EXPECT_TRUE(gp->closingStarted());
}

// One row of the goal test: the level, the text its script must put in the info bar, and the name
// given to the goal object.
struct GoalCase {
    int level;
    const char* info;
    const char* goalName;
};

// Lets one test body serve five scripts whose fields have different names. AddScript maps those
// fields to a counter, a flag and a goal, so a new level needs a case there as well as a row in
// the list below.
class ObjectivesGoal : public Objectives, public ::testing::WithParamInterface<GoalCase> {
protected:
    // Adds the level's script with its labels and goal object; returns the goal.
    GameObject& AddScript(GameObject& root, int level, int32_t** counted, bool** check) {
        GameObject& goal = Goal(root, GetParam().goalName);
        Ref<GameObject> g(goal);
        Ref<Text> p(progress), t(total);
        switch (level) {
        case 2: {
            auto& s = root.AddComponent<Level2Handler>();
            // The two pointers lead into the live component, so the test reads the current values
            // after each wait; they hold only as long as the component does.
            s.Picked = p, s.Total = t, s.EndTrigger = g, *counted = &s.ApplesPicked, *check = &s.check;
            break;
        }
        case 3: {
            auto& s = root.AddComponent<Level3Handler>();
            s.Picked = p, s.Total = t, s.EndTrigger = g, *counted = &s.SticksPicked, *check = &s.check;
            break;
        }
        case 5: {
            auto& s = root.AddComponent<Level5Handler>();
            s.Eaten = p, s.Total = t, s.EndTrigger = g, *counted = &s.CheeseEaten, *check = &s.check;
            break;
        }
        case 6: {
            auto& s = root.AddComponent<Level6Handler>();
            // This script gets no labels, which is why the test expects the starting texts to
            // survive on level 6.
            s.EndTrigger = g, *counted = &s.MatchBoxPicked, *check = &s.check;
            break;
        }
        case 7: {
            auto& s = root.AddComponent<Level7Handler>();
            // On this level the goal is wired to MatchBox and not to an EndTrigger.
            s.Picked = p, s.Total = t, s.MatchBox = g, *counted = &s.SticksPicked, *check = &s.check;
            break;
        }
        default: ADD_FAILURE() << "no such case";
        }
        return goal;
    }
};

TEST_P(ObjectivesGoal, AllCollectedActivatesTheGoalOnceAndAimsTheGuideAtIt) {
    const GoalCase& c = GetParam();
    GameObject& root = Level(c.level, 4);
    int32_t* counted = nullptr;
    bool* check = nullptr;
    GameObject& goal = AddScript(root, c.level, &counted, &check);
    GameObject& elsewhere = GameObject::Create("SomeOtherTarget");
    // Aimed somewhere else beforehand, so that finding the goal as the target later proves that
    // the script changed it.
    guide->currentTarget = Ref<GameObject>(elsewhere);
    ui->InfoText->text = "start";
    Frames(1);
    Seconds(0.1);
    // Level 6 is the one case without a counter: its labels keep "authored" and "/?", and its icon
    // stays hidden.
    bool labelled = c.level != 6;
    EXPECT_EQ(total->text, labelled ? "/4" : "/?");
    EXPECT_EQ(gp->levels[static_cast<size_t>(c.level)].Image->gameObject().activeSelf(), labelled);

    // One short of the total: the count must rise to 3 while the goal, the flag and the guide stay
    // untouched.
    Collect(c.level, 3);
    Seconds(3.0);
    EXPECT_EQ(*counted, 3);
    EXPECT_TRUE(*check);
    EXPECT_FALSE(goal.activeSelf());
    EXPECT_EQ(progress->text, labelled ? "3" : "authored");
    EXPECT_EQ(guide->currentGuide(), nullptr);

    Collect(c.level, 4);
    Seconds(3.0);
    EXPECT_EQ(*counted, 4);
    EXPECT_FALSE(*check);
    EXPECT_TRUE(goal.activeSelf());
    EXPECT_EQ(ui->InfoText->text, c.info);
    EXPECT_EQ(guide->currentTarget.get(), &goal) << "the guidance is aimed at this level's goal";
    // A fatal check, because the later comparison would prove nothing if both guides were null.
    ASSERT_NE(guide->currentGuide(), nullptr);
    GameObject* first = guide->currentGuide();

    // Once met, nothing runs again: the text and the guide stay as they are.
    ui->InfoText->text = "later";
    // The goal is put back by hand, so a second run of the goal action would show as the goal
    // being active again.
    goal.SetActive(false);
    // 6.5 s covers two more 3 s intervals, so a script that kept on checking would have had two
    // chances to act.
    Seconds(6.5);
    EXPECT_EQ(ui->InfoText->text, "later");
    EXPECT_FALSE(goal.activeSelf());
    EXPECT_EQ(guide->currentGuide(), first);
}

// The last argument names each case after its level, such as Level2. GoogleTest needs these names
// to be unique, so a level can appear only once in the list.
INSTANTIATE_TEST_SUITE_P(Levels, ObjectivesGoal,
                         ::testing::Values(GoalCase{2, "Go To Your Home", "EndTrigger"},
                                           GoalCase{3, "Go To Your Home", "EndTrigger"},
                                           GoalCase{5, "Leave the House", "EndTrigger"},
                                           GoalCase{6, "Leave the House", "EndTrigger"},
                                           GoalCase{7, "Go To Your Home", "MatchBox"}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

TEST_F(Objectives, CheckCountsOnlyItsOwnLevelsTotal) {
    // Level 3's script compares with level 3's list even when another record has more items.
    GameObject& root = Level(3, 2);
    // Seven empty entries on another record: a script that read the wrong list would compare 2
    // with 7 and never open the goal.
    gp->levels[5].Pickables.resize(7);
    auto& s = root.AddComponent<Level3Handler>();
    GameObject& home = Goal(root, "EndTrigger");
    s.EndTrigger = Ref<GameObject>(home);
    Frames(1);
    Collect(3, 2);
    Seconds(3.1);
    EXPECT_TRUE(home.activeSelf());
}

namespace {
// The enemy is a child of the level's root, so it stays inactive until bring-up. Its type is left
// at the default, which the cat test changes afterwards.
EnemyController& Enemy(GameObject& root, const std::string& name) {
    GameObject& e = GameObject::Create(name, &root);
    e.tag = "Enemy";
    return e.AddComponent<EnemyController>();
}
} // namespace

TEST_F(Objectives, Level4ClosesThreeSecondsAfterTheScorpionIsDown) {
    GameObject& root = Level(4, 1);
    auto& script = root.AddComponent<Level4Handler>();
    EnemyController& scorpion = Enemy(root, "Scorpion");
    script.Enemy = Ref<GameObject>(scorpion.gameObject());
    Frames(1);
    Seconds(2.0);
    EXPECT_FALSE(gp->closingStarted());
    // Four hits of 25 make 100, which brings this enemy down.
    for (int i = 0; i < 4; ++i) scorpion.GetDamage(25.0f);
    // The script notices the fall in this frame, and the 3 s to the closing are counted from here:
    // 2.9 s is too early, 3.1 s is enough.
    Frames(1);
    EXPECT_FALSE(script.chk);
    Seconds(2.9);
    EXPECT_FALSE(gp->closingStarted());
    Seconds(0.2);
    EXPECT_TRUE(gp->closingStarted());
    // The scorpion stays in the scene, unlike the cat of level 9, which is switched off.
    EXPECT_TRUE(scorpion.gameObject().activeSelf());
}

TEST_F(Objectives, Level9RemovesTheCatAndClosesAtOnce) {
    GameObject& root = Level(9, 1);
    auto& script = root.AddComponent<Level9Handler>();
    EnemyController& cat = Enemy(root, "Cat");
    cat.enemyType = EnemyType::Cat;
    script.Enemy = Ref<GameObject>(cat.gameObject());
    Frames(1);
    // 60 damage leaves the cat standing; the 40 below bring the total to 100.
    cat.GetDamage(60.0f);
    Frames(1);
    EXPECT_FALSE(gp->closingStarted());
    cat.GetDamage(40.0f);
    // A single frame and no wait: hiding the cat and starting the closing both have to happen
    // within it.
    Frames(1);
    EXPECT_FALSE(cat.gameObject().activeSelf());
    EXPECT_TRUE(gp->closingStarted());
}

TEST_F(Objectives, TheTutorialShowsEachHintFor5sThenTurnsOnTheHabitatGuidance) {
    GameObject& root = Level(0, 0);
    GameObject& canvas = *GameObject::Find("MainPanel");
    GameObject& joy = UiBuild::Image(canvas, "JoystickPointer", UiRect::Centered({0, 0}, {50, 50}));
    GameObject& pad = UiBuild::Image(canvas, "TrackPadImg", UiRect::Centered({0, 0}, {50, 50}));
    joy.SetActive(false);
    pad.SetActive(false);
    GameObject& habitat = GameObject::Create("Habitat", &root);
    habitat.transform().localPosition = Vector3(0.0f, 0.0f, 30.0f);
    // Nothing in this test switches the marker off, so finding it disabled after the first frame
    // shows that the level's bring-up did it.
    auto& marker = habitat.AddComponent<WayPoint>();
    auto& script = root.AddComponent<Level0Handler>();
    script.JoystickPointer = Ref<::Image>(joy.GetComponent<::Image>());
    script.TrackPadImg = Ref<::Image>(pad.GetComponent<::Image>());
    script.Habitat = Ref<GameObject>(habitat);
    ui->InfoText->text = "Reach the habitat";

    Frames(1);
    EXPECT_FALSE(marker.enabled()) << "no guidance at first";
    Seconds(0.1);
    EXPECT_TRUE(joy.activeSelf());
    // Together with the 0.1 s before, this ends at 4.9 s, inside the first hint; the next 0.2 s
    // passes the 5 s mark.
    Seconds(4.8);
    EXPECT_TRUE(joy.activeSelf());
    EXPECT_FALSE(pad.activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(joy.activeSelf());
    EXPECT_TRUE(pad.activeSelf());
    EXPECT_EQ(ui->InfoText->text, "Use TrackPad To Look Around");
    EXPECT_FALSE(marker.enabled());
    // The second hint runs from about 5 s to 10 s: this wait ends at 9.9 s and the next at 10.1 s.
    Seconds(4.8);
    EXPECT_TRUE(pad.activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(pad.activeSelf());
    EXPECT_TRUE(marker.enabled());
    EXPECT_EQ(ui->InfoText->text, "Go To Your Habitat");
    EXPECT_EQ(guide->currentTarget.get(), &habitat);
    EXPECT_NE(guide->currentGuide(), nullptr);
}
