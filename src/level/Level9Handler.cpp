/*
 * Polls the enemy's health in Update and, at zero or less, calls End directly to hide the enemy
 * and start the closing cut-scene.
 */
#include "level/Level9Handler.h"

#include "actors/EnemyController.h"
#include "level/GamePlayHandler.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

HM_REGISTER_COMPONENT(Level9Handler)

void Level9Handler::DeclareOperations(Operations<Level9Handler>& ops) {
    ops.Add("AfterCutCam", &Level9Handler::AfterCutCam);
    ops.Add("End", &Level9Handler::End);
}

void Level9Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.enemy) Enemy = Ref<GameObject>(*wiring.enemy);
}

void Level9Handler::Update() {
    if (!chk || !Enemy) return;
    auto* enemy = Enemy->GetComponent<EnemyController>();
    if (!enemy || enemy->Health > 0.0f) return;
    // Cleared before End so that later frames return at the first test and the cut-scene is
    // started once from here.
    chk = false;
    End();
}

void Level9Handler::End() {
    if (Enemy) Enemy->SetActive(false);
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
