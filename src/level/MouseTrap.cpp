/*
 * Snaps the trap's ring shut with a short tween, and takes the mouse's health only when that tween
 * completes.
 */
#include "level/MouseTrap.h"

#include "actors/MouseController.h"
#include "level/CaptionBoard.h"
#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "state/Required.h"

void MouseTrap::DeclareOperations(Operations<MouseTrap>& ops) {
    ops.Add("CatchMouse", &MouseTrap::CatchMouse);
}

void MouseTrap::CatchMouse() {
    // Without a ring there is no tween, so no caption and no damage either.
    if (!Ring) return;
    CaptionBoard::Say("Trap snaps shut", transform().position());
    // The callback captures nothing and looks the player up when the 0.2 s turn ends, not when it
    // starts.
    Tweens::LocalRotateTo(*Ring, Vector3(0.0f, 0.0f, 180.0f), 0.2f).OnComplete([] {
        auto* gp = Required<GamePlayHandler>("MouseTrap::CatchMouse");
        if (!gp || !gp->Player) return;
        if (auto* mouse = gp->Player->GetComponent<MouseController>()) mouse->DeductHealth(100);
    });
}
