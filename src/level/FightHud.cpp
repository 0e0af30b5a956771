/*
 * Refreshes the mouse's health, the hit signal and one enemy's bar each frame. Update first passes
 * the enemies it finds to Full, so that their highest health is on record before the bar needs it.
 * ShowMouse detects a hit by comparing health with the last frame's, and ShowEnemy takes the
 * nearest living enemy from Fought but holds on to one just killed.
 */
#include "level/FightHud.h"

#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "state/DisplaySettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
MouseController* TheMouse() {
    auto* gp = GamePlayHandler::instance.get();
    return gp && gp->Player ? gp->Player->GetComponent<MouseController>() : nullptr;
}

std::string Whole(float v) {
    // Rounding up keeps a living fighter from reading 0: health 0.2 shows as 1, while a negative
    // value shows as 0.
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, v))));
}
} // namespace

void FightHud::Update() {
    for (auto* e : FindObjectsOfType<EnemyController>()) Full(*e);
    ShowMouse();
    ShowEnemy();
}

void FightHud::ShowMouse() {
    MouseController* mouse = TheMouse();
    if (!mouse) return;
    int health = mouse->Health;
    // The starting value of -1 means no reading yet, so the first frame cannot flash; a rise in
    // health does not flash either.
    if (lastMouseHealth_ >= 0 && health < lastMouseHealth_) flashLeft_ = FlashSeconds;
    lastMouseHealth_ = health;
    if (MouseHealthFill) MouseHealthFill->fillAmount = Mathf::Clamp01(static_cast<float>(health) / 100.0f);
    if (MouseHealthText) MouseHealthText->text = "HEALTH  " + Whole(static_cast<float>(health));
    // The flash fades in unscaled time: it still fades under the failed panel's pause.
    flashLeft_ = std::max(0.0f, flashLeft_ - Time::unscaledDeltaTime());
    const bool border = DisplaySettings::ReducedMotion() && HitBorder;
    if (HitFlash) {
        // Alpha falls in step with the time left: with 0.2 s of 0.4 s to go it is 0.4 * 0.2 / 0.4
        // = 0.2.
        HitFlash->color.w = FlashAlpha * flashLeft_ / FlashSeconds;
        HitFlash->gameObject().SetActive(flashLeft_ > 0.0f && !border);
    }
    if (HitBorder) HitBorder->SetActive(flashLeft_ > 0.0f && border);
}

EnemyController* FightHud::Fought() const {
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || !gp->Player || !gp->Player->activeInHierarchy()) return nullptr;
    Vector3 p = gp->Player->transform().position();
    EnemyController* best = nullptr;
    // The chase range serves as the first distance to beat, so an enemy farther away is never
    // picked.
    float bestDistance = EnemyController::ChaseRange;
    for (auto* e : FindObjectsOfType<EnemyController>()) {
        if (e->dead() || !e->gameObject().activeInHierarchy()) continue;
        float d = Vec3::Distance(p, e->transform().position());
        if (d <= bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

void FightHud::ShowEnemy() {
    EnemyController* shown = shown_.get();
    // While a killed enemy is still active it keeps the bar, even if another one is near. Once it
    // is deactivated, the other branch picks anew without waiting.
    if (shown && shown->dead() && shown->gameObject().activeInHierarchy()) {
        // Keep the empty bar a moment, so the kill shows.
        deadFor_ += Time::deltaTime();
        if (deadFor_ >= DeadEnemyShownFor) shown_.reset();
    } else {
        EnemyController* fought = Fought();
        if (fought != shown) {
            shown_ = fought ? Ref<EnemyController>(fought) : Ref<EnemyController>();
            deadFor_ = 0.0f;
        }
    }
    // Read again, as either branch may have changed shown_.
    shown = shown_.get();
    if (EnemyHealthBar) EnemyHealthBar->SetActive(shown != nullptr);
    if (!shown) return;
    float full = Full(*shown);
    if (EnemyHealthFill) EnemyHealthFill->fillAmount = Mathf::Clamp01(shown->Health / full);
    if (EnemyHealthText) {
        const EnemyKind* kind = EnemyKinds::Find(shown->enemyType);
        EnemyHealthText->text =
            (kind ? kind->hudLabel : std::string("ENEMY")) + "  " + Whole(shown->Health) + " / " + Whole(full);
    }
}

float FightHud::Full(const EnemyController& e) {
    // The recorded value never falls: an enemy seen at 50 and now at 20 still gives 50, a fill of
    // 0.4. New entries start at 1 or more, which keeps ShowEnemy from dividing by zero.
    for (auto& [enemy, full] : full_)
        if (enemy == &e) return full = std::max(full, e.Health);
    full_.push_back({&e, std::max(e.Health, 1.0f)});
    return full_.back().second;
}
