// The fight on screen: the mouse's health bar and hit flash, the fought enemy's bar, and an enemy's blink when
// a hit lands on it.
#include "LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/HitFlash.h"
#include "level/FightHud.h"
#include "platform/core/MeshRenderer.h"

using namespace level_test;

namespace {
// Checks what a fight puts on screen by dealing damage straight to the mouse or an enemy, stepping
// time, and reading the bars, texts and colours that result. Each test starts a level first, as
// enemies are placed relative to the player that Play brings up. A frame is run after a hit before
// the display is read, and longer waits then show the flash, the blink or the dead enemy's bar
// going away.
class HudTest : public LevelRigTest {
protected:
    static FightHud& Hud() { return *Ui().GetComponent<FightHud>(); }
    // An enemy `ahead` units in front of the mouse, with a model part to blink.
    static EnemyController& Enemy(float ahead, float health) {
        GameObject& e = GameObject::Create("Scorpion");
        e.tag = "Enemy";
        e.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, ahead));
        GameObject& body = GameObject::Create("Body", &e);
        body.AddComponent<MeshRenderer>().material.color = Vector4(0.4f, 0.2f, 0.1f, 1.0f);
        auto& enemy = e.AddComponent<EnemyController>();
        // Health goes in before the first frame runs, and the bar then takes it as the full
        // amount: 200 reads as 200 / 200.
        enemy.Health = health;
        enemy.objectToChase = Handler().Player;
        e.AddComponent<HitFlash>();
        Frames(1);
        return enemy;
    }
};

TEST_F(HudTest, TheMouseBarFollowsItsHealthAndEachHitFlashesTheView) {
    Play(1);
    Frames(2);
    ASSERT_TRUE(Hud().MouseHealthFill);
    EXPECT_FLOAT_EQ(Hud().MouseHealthFill->fillAmount, 1.0f);
    EXPECT_EQ(Hud().MouseHealthText->text, "HEALTH  100");
    EXPECT_FALSE(Hud().HitFlash->gameObject().activeSelf());
    Mouse().DeductHealth(25);
    Frames(1);
    EXPECT_FLOAT_EQ(Hud().MouseHealthFill->fillAmount, 0.75f);
    EXPECT_EQ(Hud().MouseHealthText->text, "HEALTH  75");
    ASSERT_TRUE(Hud().HitFlash->gameObject().activeSelf());
    EXPECT_GT(Hud().HitFlash->color.w, 0.3f);
    // The flash is above 0.3 alpha a frame after the hit, lower but still showing 0.2 s later, and
    // hidden 0.3 s after that, so the checks together prove a fade and not a sudden cut.
    Seconds(0.2);
    float fading = Hud().HitFlash->color.w;
    EXPECT_LT(fading, 0.3f);
    EXPECT_GT(fading, 0.0f);
    Seconds(0.3);
    EXPECT_FALSE(Hud().HitFlash->gameObject().activeSelf()) << "gone within half a second";
    // 75 less 100 is -25, which the bar and the text must both show as 0.
    Mouse().DeductHealth(100);
    Frames(1);
    EXPECT_FLOAT_EQ(Hud().MouseHealthFill->fillAmount, 0.0f) << "below zero shows empty";
    EXPECT_EQ(Hud().MouseHealthText->text, "HEALTH  0");
}

// The digits read over any fill: dark copies of the label, drawn before it and a little off each way, spell the
// same words at a full, a half and an empty bar.
TEST_F(HudTest, TheHealthDigitsHaveADarkOutlineAtAnyFill) {
    Play(1);
    Frames(2);
    GameObject* outline = Find("MouseHealthBarTextOutline");
    ASSERT_NE(outline, nullptr);
    const std::vector<Text*> copies = outline->GetComponentsInChildren<Text>();
    ASSERT_EQ(copies.size(), 4u);
    GameObject& bar = *outline->parent();
    // Sibling order stands for drawing order, lower first. An object that is not directly under
    // the bar gives -1, so digits moved elsewhere would fail the comparison below and not slip
    // through.
    const auto index = [&](const GameObject& child) {
        for (int i = 0; i < bar.childCount(); ++i)
            if (&bar.GetChild(i) == &child) return i;
        return -1;
    };
    EXPECT_LT(index(*outline), index(Hud().MouseHealthText->gameObject())) << "drawn under the digits";
    // These are amounts of damage, not health left: the mouse is checked at 100, then 50, then 0.
    for (int hurt : {0, 50, 50}) {
        Mouse().DeductHealth(hurt);
        Frames(1);
        SCOPED_TRACE(Hud().MouseHealthText->text);
        std::vector<Vector2> offsets;
        for (Text* copy : copies) {
            EXPECT_EQ(copy->text, Hud().MouseHealthText->text);
            EXPECT_LT(copy->color.x + copy->color.y + copy->color.z, 0.5f) << "dark";
            EXPECT_EQ(copy->fontSize, Hud().MouseHealthText->fontSize);
            offsets.push_back(copy->GetComponent<RectTransform>()->anchoredPosition);
        }
        for (size_t i = 0; i < offsets.size(); ++i)
            for (size_t j = i + 1; j < offsets.size(); ++j) EXPECT_NE(offsets[i], offsets[j]) << "each way once";
    }
    EXPECT_FLOAT_EQ(Hud().MouseHealthFill->fillAmount, 0.0f);
}

TEST_F(HudTest, TheFoughtEnemysBarShowsWhileItIsNearAndAMomentAfterItsDeath) {
    Play(1);
    Frames(2);
    EXPECT_FALSE(Hud().EnemyHealthBar->activeSelf()) << "no enemy, no bar";
    EnemyController& enemy = Enemy(5.0f, 200.0f);
    Frames(1);
    ASSERT_TRUE(Hud().EnemyHealthBar->activeSelf());
    EXPECT_EQ(Hud().shownEnemy(), &enemy);
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 1.0f);
    EXPECT_EQ(Hud().EnemyHealthText->text, "SCORPION  200 / 200");
    enemy.GetDamage(50.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 0.75f);
    EXPECT_EQ(Hud().EnemyHealthText->text, "SCORPION  150 / 200");
    // Offsets are taken from the player's position at that moment, so 30 and later 4 units are
    // true distances even if the mouse has moved.
    enemy.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, 30.0f));
    Frames(1);
    EXPECT_FALSE(Hud().EnemyHealthBar->activeSelf()) << "beyond its chase range the fight is off";
    enemy.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, 4.0f));
    Frames(1);
    ASSERT_TRUE(Hud().EnemyHealthBar->activeSelf());
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 0.75f) << "coming back, it is still hurt";
    // The enemy has exactly 150 left, so this hit brings it to 0; the empty bar must outlast the
    // death and be gone 2.1 s later.
    enemy.GetDamage(150.0f);
    Frames(1);
    EXPECT_TRUE(Hud().EnemyHealthBar->activeSelf()) << "the kill shows";
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 0.0f);
    Seconds(2.1);
    EXPECT_FALSE(Hud().EnemyHealthBar->activeSelf());
}

TEST_F(HudTest, AnEnemyBlinksWhenAHitLandsAndGetsItsColoursBack) {
    Play(1);
    EnemyController& enemy = Enemy(20.0f, 100.0f);
    auto* body = enemy.gameObject().GetComponentInChildren<MeshRenderer>();
    auto* blink = enemy.GetComponent<HitFlash>();
    // Copied before the first hit. A second hit that took the lit colour for the enemy's own would
    // then fail the final comparison.
    const Vector4 own = body->material.color;
    Frames(2);
    EXPECT_FALSE(blink->flashing());
    // Two hits of 25 leave 50 of the 100, so the enemy is still alive when its colours are
    // checked.
    enemy.GetDamage(25.0f);
    Frames(1);
    EXPECT_TRUE(blink->flashing());
    EXPECT_EQ(body->material.color, blink->flashColor);
    Seconds(0.1);
    enemy.GetDamage(25.0f); // a second hit while lit keeps the blink going
    Frames(1);
    EXPECT_EQ(body->material.color, blink->flashColor);
    Seconds(0.25);
    EXPECT_FALSE(blink->flashing());
    EXPECT_EQ(body->material.color, own);
}
} // namespace
