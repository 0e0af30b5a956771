// The fight on screen: the mouse's health bar, the health bar of the enemy it is fighting (shown while one is
// after it or hurt, hidden otherwise) and a red flash over the view each time the mouse is hit.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <utility>
#include <vector>

class EnemyController;

class FightHud : public Component {
    HM_COMPONENT(FightHud)

public:
    static constexpr float FlashAlpha = 0.4f;
    static constexpr float FlashSeconds = 0.4f;
    static constexpr float DeadEnemyShownFor = 2.0f; // a killed enemy's empty bar stays this long

    Ref<Image> MouseHealthFill;
    Ref<Text> MouseHealthText;
    Ref<GameObject> EnemyHealthBar;
    Ref<Image> EnemyHealthFill;
    Ref<Text> EnemyHealthText;
    Ref<Image> HitFlash;
    // With reduced motion a hit lights this frame round the view, steady while it lasts, instead of the flash.
    Ref<GameObject> HitBorder;

    void Update() override;

    // The enemy whose bar shows, nullptr when none.
    const EnemyController* shownEnemy() const { return shown_.get(); }

private:
    void ShowMouse();
    void ShowEnemy();
    EnemyController* Fought() const;

    int lastMouseHealth_ = -1;
    float flashLeft_ = 0.0f;
    Ref<EnemyController> shown_;
    float deadFor_ = 0.0f;
    // Each enemy's highest health seen: enemies come into play unhurt.
    std::vector<std::pair<const EnemyController*, float>> full_;
    float Full(const EnemyController& e);
};
