// The player's mouse: turns and moves it from the on-screen stick relative to the camera's heading, keeps it
// on the ground, and carries its actions (attack, sprint, eating, taking damage).
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/VariableJoystick.h"

#include <cstdint>

class EnemyController;

class MouseController : public Component {
    HM_COMPONENT(MouseController)

public:
    Ref<CharacterController> controller;
    Ref<Animator> animatorController;
    Ref<GameObject> Cam; // only its yaw is read
    float speed = 8.0f;
    float turnSmoothTime = 0.1f;
    bool isSprint = false;

private:
    float turnSmoothVelocity = 0.0f;

public:
    Ref<VariableJoystick> variableJoystick;
    float snapDistance = 1.1f;
    Ref<GameObject> AttackTrigger;
    int32_t Health = 100;
    Ref<GameObject> Stick;
    Ref<GameObject> Knife;
    // A swing started with a living enemy this near turns the mouse to face it over `swingTurnTime`, done before
    // the hit volume comes on; a held stick keeps the player's own heading.
    float swingTurnRange = 3.0f;
    float swingTurnTime = 0.1f;

    void Update() override;

    void Attack();
    void Sprint();
    void Eating(GameObject& Fruit);
    void DeductHealth(int value);

    float GetJoyStickValue() const;
    // The enemy the current swing turns toward, while the turn lasts.
    const EnemyController* swingTurnTarget() const { return swingTarget.get(); }

    static void DeclareOperations(Operations<MouseController>& ops);

private:
    void Movement();
    void Animation();
    void StickToGround();
    bool StickHeld() const;
    void StartSwingTurn();
    void SwingTurn();
    void AttackOn();
    void AttackOff();
    void LevelFail();

    Ref<EnemyController> swingTarget;
    float swingTurnFrom = 0.0f;
    float swingTurnElapsed = 0.0f;
};
