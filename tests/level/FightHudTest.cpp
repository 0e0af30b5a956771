// The fight on screen: the mouse's health bar and hit flash, the fought enemy's bar, and an enemy's blink when
// a hit lands on it.
#include "LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/HitFlash.h"
#include "level/FightHud.h"
#include "platform/core/MeshRenderer.h"

using namespace level_test;

namespace {
// Runs a level with its HUD and adds enemies by hand. Damage is dealt by direct calls, so the
// results do not depend on attacks or their timing.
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
        // Set before the enemy's first frame; the bar afterwards treats this value as full, as in
        // "150 / 200" after a hit of 50.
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
    // The flash is followed through its fade: above 0.3 when fresh, between 0 and 0.3 some 0.2 s
    // later, and its object switched off after 0.5 s.
    EXPECT_GT(Hud().HitFlash->color.w, 0.3f);
    Seconds(0.2);
    float fading = Hud().HitFlash->color.w;
    EXPECT_LT(fading, 0.3f);
    EXPECT_GT(fading, 0.0f);
    Seconds(0.3);
    EXPECT_FALSE(Hud().HitFlash->gameObject().activeSelf()) << "gone within half a second";
    // 75 - 100 would be -25; both the bar and the text stop at 0.
    Mouse().DeductHealth(100);
    Frames(1);
    EXPECT_FLOAT_EQ(Hud().MouseHealthFill->fillAmount, 0.0f) << "below zero shows empty";
    EXPECT_EQ(Hud().MouseHealthText->text, "HEALTH  0");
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
    // The fill is what is left over the starting health: 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 0.75f);
    EXPECT_EQ(Hud().EnemyHealthText->text, "SCORPION  150 / 200");
    enemy.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, 30.0f));
    Frames(1);
    EXPECT_FALSE(Hud().EnemyHealthBar->activeSelf()) << "beyond its chase range the fight is off";
    // Back in range with no further hit, so a bar that took the current 150 as its new full value
    // would wrongly read 1.
    enemy.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, 4.0f));
    Frames(1);
    ASSERT_TRUE(Hud().EnemyHealthBar->activeSelf());
    EXPECT_FLOAT_EQ(Hud().EnemyHealthFill->fillAmount, 0.75f) << "coming back, it is still hurt";
    // Exactly the 150 that were left, so this is the killing hit. The bar must stay up, empty, for
    // a while instead of vanishing with the enemy, and be gone 2.1 s later.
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
    // A copy, because the blink overwrites the material's colour and the original is needed for
    // the last comparison.
    const Vector4 own = body->material.color;
    Frames(2);
    EXPECT_FALSE(blink->flashing());
    enemy.GetDamage(25.0f);
    Frames(1);
    EXPECT_TRUE(blink->flashing());
    EXPECT_EQ(body->material.color, blink->flashColor);
    Seconds(0.1);
    // The material already shows the flash colour at this point. Were that colour remembered as
    // the enemy's own, the body would stay lit for good and the final check would fail.
    enemy.GetDamage(25.0f); // a second hit while lit keeps the blink going
    Frames(1);
    EXPECT_EQ(body->material.color, blink->flashColor);
    // Counted from the second hit: the blink has to be over a quarter of a second after the last
    // one landed.
    Seconds(0.25);
    EXPECT_FALSE(blink->flashing());
    EXPECT_EQ(body->material.color, own);
}
} // namespace
