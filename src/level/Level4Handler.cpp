/*
 * Polls the enemy's health in Update and, when it reaches zero or less, schedules End, which
 * starts the closing cut-scene.
 */
#include "level/Level4Handler.h"

#include "actors/EnemyController.h"
#include "level/GamePlayHandler.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

HM_REGISTER_COMPONENT(Level4Handler)

void Level4Handler::DeclareOperations(Operations<Level4Handler>& ops) {
    ops.Add("AfterCutCam", &Level4Handler::AfterCutCam);
    ops.Add("End", &Level4Handler::End);
}

void Level4Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.enemy) Enemy = Ref<GameObject>(*wiring.enemy);
}

void Level4Handler::Update() {
    if (!chk || !Enemy) return;
    auto* enemy = Enemy->GetComponent<EnemyController>();
    if (!enemy || enemy->Health > 0.0f) return;
    // Cleared before scheduling, because Update runs again next frame with the health still at
    // zero and would queue another End each time.
    chk = false;
    Invoke("End", 3.0f);
}

void Level4Handler::End() {
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
