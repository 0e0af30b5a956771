// What the mouse's trigger handler does with what it touches: action buttons and their pending actions, the
// order of the checks, eating with bites, picking weapons, burning, traps and the cave door.
#include "level/ItemsTestSupport.h"

#include "level/MouseTrap.h"
#include "platform/core/Tween.h"
#include "support/CaseName.h"

using itemtest::ItemsWorld;

namespace {
// Moves the mouse along one axis into hand-made items and checks how touching them turns into
// buttons, actions and damage. Touching food, a pickable or a burnable shows a button and adds a
// listener to it; pressing the button runs the action, while walking out of food hides it and
// drops the listeners. The home trigger, traps and the cave door act on touch without a button.
// Tests place an item, run two frames so that it is in the world, and then move the mouse, since
// the entry itself is what starts everything.
class ItemsInteractions : public ItemsWorld {
protected:
    // Reads the button's own flag, so the result does not depend on whether the canvas above it is
    // active.
    bool Shown(const Ref<Button>& b) const { return b->gameObject().activeSelf(); }
};
} // namespace

TEST_F(ItemsInteractions, EnteringAndLeavingFoodShowsThenHidesEatWithNothingEaten) {
    GameObject& banana = Item("Banana", "EatAble", "Banana", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    EXPECT_TRUE(Shown(ui->EatBtn));
    EXPECT_EQ(ui->EatBtn->onClick.listenerCount(), 1);
    MoveMouseTo(0.0f);
    EXPECT_FALSE(Shown(ui->EatBtn));
    EXPECT_EQ(ui->EatBtn->onClick.listenerCount(), 0);
    EXPECT_TRUE(banana.activeSelf());
}

TEST_F(ItemsInteractions, ListenersAccumulateAndLeavingOneFoodDropsThemAll) {
    GameObject& a = Item("BananaA", "EatAble", "Banana", 5.0f);
    GameObject& b = Item("BananaB", "EatAble", "Banana", 5.6f);
    Frames(2);
    // The mouse stands 0.3 from both centres, so each food has added its own listener to the one
    // shared button.
    MoveMouseTo(5.3f); // inside both volumes
    EXPECT_EQ(ui->EatBtn->onClick.listenerCount(), 2);
    // Now 0.7 from B and 1.3 from A. Leaving A clears the whole button, B's listener included, and
    // B adds none again because the mouse never left it.
    MoveMouseTo(6.3f); // still inside B, out of A
    EXPECT_FALSE(Shown(ui->EatBtn));
    EXPECT_EQ(ui->EatBtn->onClick.listenerCount(), 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(ItemsInteractions, EatingHidesTheWorldFoodAndBitesTheHeldCopyOncePerSecond) {
    // The held copy has to exist before the press, since eating looks for copies with the food's
    // tag.
    FruitBehaviours& held = HeldFood("Banana", 3);
    GameObject& banana = Item("Banana", "EatAble", "Banana", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    ASSERT_TRUE(ui->EatBtn->Press());
    EXPECT_FALSE(banana.activeSelf()) << "the world banana goes at once";
    EXPECT_FALSE(Shown(ui->EatBtn));
    GameObject& copy = held.gameObject();
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(eventSystem->activeSelf()) << "UI input is off while eating";
    EXPECT_EQ(held.childcount, 3);

    auto bitesLeft = [&] {
        int n = 0;
        // Counts the pieces by their own flags, so the count still works once the copy that holds
        // them has been hidden.
        for (int i = 0; i < copy.childCount(); ++i) n += copy.GetChild(i).activeSelf() ? 1 : 0;
        return n;
    };
    // The checks keep a tenth of a second away from each bite: at 0.9 s three pieces are left, at
    // 1.1 s two, at 2.1 s one, and at 3.1 s the sequence is over.
    Seconds(0.9);
    EXPECT_EQ(bitesLeft(), 3);
    Seconds(0.2);
    EXPECT_EQ(bitesLeft(), 2);
    Seconds(1.0);
    EXPECT_EQ(bitesLeft(), 1);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(eventSystem->activeSelf());
    Seconds(1.0);
    EXPECT_FALSE(copy.activeSelf()) << "the held copy disappears after the last bite";
    EXPECT_EQ(bitesLeft(), 3) << "and is whole again for the next time";
    EXPECT_TRUE(eventSystem->activeSelf()) << "UI input returns after the last bite";
}

TEST_F(ItemsInteractions, EatActsOnTheHeldCopiesWithTheFoodsTag) {
    FruitBehaviours& cheese = HeldFood("Cheese", 2);
    FruitBehaviours& berry = HeldFood("Berry", 2);
    Item("Cheese", "EatAble", "Cheese", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    ui->EatBtn->Press();
    EXPECT_TRUE(cheese.gameObject().activeSelf());
    EXPECT_FALSE(berry.gameObject().activeSelf());
}

TEST_F(ItemsInteractions, ABiteSequenceCutShortGivesUiInputBack) {
    FruitBehaviours& held = HeldFood("Banana", 4);
    Item("Banana", "EatAble", "Banana", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    ui->EatBtn->Press();
    // One of the four bites is gone by now and the next is due at 2 s, so the sequence is cut in
    // the middle.
    Seconds(1.5);
    ASSERT_FALSE(eventSystem->activeSelf());
    player->SetActive(false); // the mouse is hidden (died, level closing)
    // No frame runs after the mouse is hidden, so the cleanup has to happen within that call. Left
    // to a later bite, it would leave the UI without input.
    EXPECT_TRUE(eventSystem->activeSelf());
    EXPECT_FALSE(held.eating());
    EXPECT_FALSE(held.gameObject().activeSelf());
    // The bitten piece must come back too, or the next food of this kind would start with a piece
    // missing.
    for (int i = 0; i < held.gameObject().childCount(); ++i) EXPECT_TRUE(held.gameObject().GetChild(i).activeSelf());
}

// A panel may open during a bite (the time runs out) and takes taps; once it closes the bite goes on and the UI
// stays deaf until the last bite, as it was before the panel.
TEST_F(ItemsInteractions, APanelClosedMidBiteLeavesTheUiDeafUntilTheLastBite) {
    struct Case {
        const char* name;
        void (UIManager::*open)();
        void (UIManager::*close)();
    };
    // Each row pairs a way to open a panel with a way to close it. The offer appears twice because
    // accepting and closing it are separate methods, and both must leave the bite running.
    const Case cases[] = {
        {"offer taken", &UIManager::OpenWatchVideoPanel, &UIManager::OnWatchVideoSuccessful},
        {"offer closed", &UIManager::OpenWatchVideoPanel, &UIManager::CloseWatchVideoPanel},
        {"pause", &UIManager::PauseBtn, &UIManager::ResumeBtn},
        {"objective", &UIManager::OpenObjectivePanelGamePlayBtn, &UIManager::CloseObjectivePanelGamePlayBtn}};
    FruitBehaviours& held = HeldFood("Banana", 3);
    UIManager& panels = *ui;
    for (const char* panel : {"WatchVideoPanel", "PausePanel", "ObjectivePanelGamePlay"}) {
        // Bare objects stand in for the panels: opening and closing needs something to switch on
        // and off, not its contents. They start hidden, as they are before being opened.
        GameObject& go = GameObject::Create(panel);
        go.SetActive(false);
        if (std::string(panel) == "WatchVideoPanel") ui->WatchVideoPanel = Ref<GameObject>(go);
        if (std::string(panel) == "PausePanel") ui->PausePanel = Ref<GameObject>(go);
        if (std::string(panel) == "ObjectivePanelGamePlay") ui->ObjectivePanelGamePlay = Ref<GameObject>(go);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The foods stand at 5, 9, 13 and 17, so every case begins with a new entry. All four
        // share one held copy, which must therefore be whole again after each case.
        float x = 5.0f + 4.0f * static_cast<float>(i);
        Item("Banana" + std::to_string(i), "EatAble", "Banana", x);
        Frames(2);
        MoveMouseTo(x);
        ASSERT_TRUE(ui->EatBtn->gameObject().activeSelf()) << c.name;
        ui->EatBtn->Press();
        Seconds(1.5);
        (panels.*c.open)();
        EXPECT_TRUE(eventSystem->activeSelf()) << c.name << ": the panel takes taps";
        (panels.*c.close)();
        // Closing the panel must not simply switch input on. This is checked with no time passing,
        // so the bite cannot have ended meanwhile.
        EXPECT_FALSE(eventSystem->activeSelf()) << c.name << ": the bite goes on";
        EXPECT_TRUE(held.eating()) << c.name;
        // With the 1.5 s before the panel this makes 3.5 s, past the third and last bite at 3 s.
        Seconds(2.0);
        EXPECT_FALSE(held.eating()) << c.name;
        EXPECT_TRUE(eventSystem->activeSelf()) << c.name << ": input back after the last bite";
    }
}

// An infoAfter of "before" means that picking leaves the text as the test set it.
struct PickCase {
    const char* tag;
    const char* infoAfter;
    bool stick;
    bool knife;
};

class ItemsPick : public ItemsInteractions, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ItemsPick, PickingSetsTheInfoAndArmsTheMouseByTag) {
    const PickCase& c = GetParam();
    GameObject& item = Item("Thing", "PickAble", c.tag, 5.0f);
    Frames(2);
    ui->InfoText->text = "before";
    MoveMouseTo(5.0f);
    ASSERT_TRUE(Shown(ui->PickBtn));
    ASSERT_TRUE(ui->PickBtn->Press());
    EXPECT_FALSE(item.activeSelf());
    EXPECT_FALSE(Shown(ui->PickBtn));
    EXPECT_EQ(ui->InfoText->text, c.infoAfter);
    // Both weapons are checked for every tag, so a pick that armed the right one and the wrong one
    // too would fail.
    EXPECT_EQ(stick->activeSelf(), c.stick);
    EXPECT_EQ(knife->activeSelf(), c.knife);
}

// Stick and StickForKill share a beginning but behave differently, so this pair fails if the tag
// is matched by its start instead of as a whole.
INSTANTIATE_TEST_SUITE_P(Tags, ItemsPick,
                         ::testing::Values(PickCase{"StickForKill", "Kill The Scorpian", true, false},
                                           PickCase{"KnifeForKill", "Kill The Cat", false, true},
                                           PickCase{"Apple", "before", false, false},
                                           PickCase{"Stick", "before", false, false}),
                         [](const auto& tp) { return hm_test::CaseName(tp.param.tag); });

TEST_F(ItemsInteractions, TheHomeTriggerWinsOverTheLayerAndStartsTheClosingSequence) {
    // Tagged "EndTrigger" on the food layer: the first check decides, so no Eat button.
    Item("Home", "EatAble", "EndTrigger", 5.0f);
    Frames(2);
    // Shows that the closing has not begun by itself, so the touch is what starts it.
    EXPECT_FALSE(gp->closingStarted());
    MoveMouseTo(5.0f);
    EXPECT_TRUE(gp->closingStarted());
    EXPECT_FALSE(Shown(ui->EatBtn));
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(ItemsInteractions, BurningOffersFlameAndPressingItClosesTheLevel) {
    // The tag says nothing here, so the layer alone must bring up the flame button.
    Item("MatchBox", "FlammAble", "Untagged", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    ASSERT_TRUE(Shown(ui->FlameBtn));
    // Touching only offers the action; the closing waits for the press.
    EXPECT_FALSE(gp->closingStarted());
    ui->FlameBtn->Press();
    EXPECT_TRUE(gp->closingStarted());
    EXPECT_FALSE(Shown(ui->FlameBtn));
    EXPECT_EQ(ui->FlameBtn->onClick.listenerCount(), 0);
}

TEST_F(ItemsInteractions, ATrapSnapsItsRingIn0_2sThenTakes100AndDoesItAgainOnEveryEntry) {
    GameObject& trap = Item("MouseTrap0", "HarmFul", "Untagged", 5.0f);
    GameObject& ring = GameObject::Create("Ring", &trap);
    trap.AddComponent<MouseTrap>().Ring = Ref<GameObject>(ring);
    // Enough health to survive two snaps, so the second entry can be measured: 250, then 150, then
    // 50.
    mouse->Health = 250;
    Frames(2);
    MoveMouseTo(5.0f);
    EXPECT_EQ(mouse->Health, 250);
    Seconds(0.1);
    EXPECT_EQ(mouse->Health, 250) << "not before the snap ends";
    // Halfway through the snap the ring has already turned while the health is untouched, so the
    // damage belongs to the end of the motion.
    EXPECT_GT(ring.transform().localEulerAngles().z, 1.0f);
    Seconds(0.15);
    EXPECT_EQ(mouse->Health, 150);
    EXPECT_NEAR(ring.transform().localEulerAngles().z, 180.0f, 0.5f);
    // Damage comes with an entry, so the mouse has to leave the trap before it can be hit again.
    MoveMouseTo(0.0f);
    MoveMouseTo(5.0f);
    Seconds(0.3);
    EXPECT_EQ(mouse->Health, 50) << "the trap never disarms";
}

TEST_F(ItemsInteractions, ATrapKillsAFreshMouseAndTheFailedPanelFollows2sLater) {
    GameObject& failed = GameObject::Create("LevelFailed");
    failed.SetActive(false);
    ui->LevelFailed = Ref<GameObject>(failed);
    GameObject& trap = Item("MouseTrap0", "HarmFul", "Untagged", 5.0f);
    GameObject& ring = GameObject::Create("Ring", &trap);
    trap.AddComponent<MouseTrap>().Ring = Ref<GameObject>(ring);
    // Health is left as the fixture set it, and a single snap must bring it to 0.
    Frames(2);
    MoveMouseTo(5.0f);
    Seconds(0.25);
    EXPECT_EQ(mouse->Health, 0);
    EXPECT_FALSE(failed.activeSelf());
    // The snap ends at 0.2 s and the panel is due 2 s later, at 2.2 s. The first check falls at
    // 0.25 s and this wait ends at 2.25 s, just past it.
    Seconds(2.0);
    EXPECT_TRUE(failed.activeSelf());
}

TEST_F(ItemsInteractions, TouchingTheCaveDoorSwingsItOpenIn2sAndAgainReplaysTheSameAngles) {
    GameObject& door = Item("CaveDoor", "CaveDoor", "Untagged", 5.0f);
    Frames(2);
    MoveMouseTo(5.0f);
    Seconds(1.0);
    Vector3 mid = door.transform().localEulerAngles();
    Seconds(1.1);
    Quaternion open = QuaternionEuler(4.393f, -90.35201f, 89.62701f);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared. Above 0.9999 the two differ by less than about 1.6 degrees.
    EXPECT_GT(std::fabs(glm::dot(door.transform().localRotation, open)), 0.9999f);
    EXPECT_LT(std::fabs(glm::dot(QuaternionEuler(mid), open)), 0.9999f) << "still turning at 1 s";
    MoveMouseTo(0.0f);
    MoveMouseTo(5.0f);
    // The second touch must end at the same angles. A swing added on top of the current rotation
    // would carry the door past them.
    Seconds(2.1);
    EXPECT_GT(std::fabs(glm::dot(door.transform().localRotation, open)), 0.9999f);
}

TEST_F(ItemsInteractions, AnItemDestroyedBeforeThePressIsSkipped) {
    GameObject& banana = Item("Banana", "EatAble", "Banana", 5.0f);
    // A matching held copy is there on purpose: if the press still acted on the destroyed food, it
    // could start a bite and switch UI input off, which the last check would catch.
    HeldFood("Banana", 1);
    Frames(2);
    MoveMouseTo(5.0f);
    Destroy(banana);
    Frames(1);
    // Shown by hand, so the press goes through even if losing the item has hidden the button.
    ui->EatBtn->gameObject().SetActive(true);
    EXPECT_NO_THROW(ui->EatBtn->Press());
    EXPECT_TRUE(eventSystem->activeSelf());
}
