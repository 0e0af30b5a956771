/*
 * Drives the mouse from the joystick and carries out its attack, sprint, eating and damage. While
 * Health is above zero, Update turns the body by the stick or toward an attacked enemy, moves it,
 * feeds the animator and then snaps it to the ground. Attacks and death run on as timed steps
 * through Invoke, which names the method to call. The yaw is shared: a swing's turn and the stick
 * both write it, and the stick wins.
 */
#include "actors/MouseController.h"

#include "actors/EnemyController.h"

#include "level/CaptionBoard.h"
#include "level/FruitBehaviours.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/Required.h"

#include <algorithm>
#include <cmath>

namespace {
// Takes a pointer to member so that callers can name a clip without first checking for the clip
// source. With no source or no sound manager the effect is silently skipped.
void Effect(AudioClipPtr AudioClipsSource::*clip) {
    auto* clips = AudioClipsSource::Instance.get();
    if (!clips) return;
    if (auto* s = SingletonSounds<SoundManager>::instance().get()) s->PlayEffect(clips->*clip);
}
} // namespace

// AttackOn, AttackOff and LevelFail are also passed to Invoke as strings, so a renamed entry needs
// its string changed too.
void MouseController::DeclareOperations(Operations<MouseController>& ops) {
    ops.Add("Attack", &MouseController::Attack);
    ops.Add("Sprint", &MouseController::Sprint);
    ops.Add("DeductHealth", &MouseController::DeductHealth);
    ops.Add("AttackOn", &MouseController::AttackOn);
    ops.Add("AttackOff", &MouseController::AttackOff);
    ops.Add("LevelFail", &MouseController::LevelFail);
}

void MouseController::Update() {
    if (auto* ui = UIManager::instance.get()) {
        if (ui->Stickbtn) ui->Stickbtn->gameObject().SetActive(Stick && Stick->activeSelf());
        if (ui->KnifeBtn) ui->KnifeBtn->gameObject().SetActive(Knife && Knife->activeSelf());
    }
    // The weapon buttons above still follow the weapons after death; turning, moving and ground
    // snapping stop here.
    if (Health <= 0) return;
    if (StickHeld()) {
        // Touching the stick drops the target for good, so the swing's turn does not resume when
        // the stick is let go.
        swingTarget = {};
    } else {
        SwingTurn();
    }
    Movement();
    Animation();
    StickToGround();
}

float MouseController::GetJoyStickValue() const {
    if (!variableJoystick) return 0.0f;
    Vector2 d = variableJoystick->Direction();
    // The sum of both axes, not the vector's length: (0.3, 0.2) gives 0.5, while (0.6, 0.6) gives
    // 1.2 and is capped at 1.
    return std::min(std::fabs(d.x) + std::fabs(d.y), 1.0f);
}

bool MouseController::StickHeld() const {
    return variableJoystick && (variableJoystick->Horizontal() != 0.0f || variableJoystick->Vertical() != 0.0f);
}

void MouseController::StartSwingTurn() {
    swingTarget = {};
    if (StickHeld()) return;
    EnemyController* enemy = EnemyController::NearestAlive(transform().position(), swingTurnRange);
    if (!enemy) return;
    swingTarget = Ref<EnemyController>(enemy);
    swingTurnFrom = transform().eulerAngles().y;
    swingTurnElapsed = 0.0f;
    SwingTurn();
}

// Eases the yaw from where the swing began to the enemy's bearing, followed as it moves.
void MouseController::SwingTurn() {
    EnemyController* enemy = swingTarget.get();
    if (!enemy || enemy->dead()) {
        swingTarget = {};
        return;
    }
    Vector3 d = enemy->transform().position() - transform().position();
    // Straight above or below the enemy there is no bearing to turn to; the target is kept and the
    // turn's clock does not advance.
    if (d.x == 0.0f && d.z == 0.0f) return;
    float bearing = std::atan2(d.x, d.z) * 57.29578f;
    float t = swingTurnTime > 0.0f ? std::min(swingTurnElapsed / swingTurnTime, 1.0f) : 1.0f;
    float eased = t * t * (3.0f - 2.0f * t);
    // DeltaAngle takes the short way round: from 350 to a bearing of 10 is 20 degrees, so halfway
    // through the yaw is 360, not 180.
    float yaw = swingTurnFrom + Mathf::DeltaAngle(swingTurnFrom, bearing) * eased;
    transform().SetRotation(QuaternionEuler(0.0f, yaw, 0.0f));
    // Movement's damping then starts from rest instead of with the speed left from an earlier
    // turn.
    turnSmoothVelocity = 0.0f;
    if (t >= 1.0f) swingTarget = {};
    swingTurnElapsed += Time::deltaTime();
}

void MouseController::Movement() {
    if (!variableJoystick) return;
    Vector3 direction = Vec3::Normalized(Vector3(variableJoystick->Horizontal(), 0.0f, variableJoystick->Vertical()));
    if (glm::length(direction) < 0.1f) return;
    float camYaw = Cam ? Cam->transform().eulerAngles().y : 0.0f;
    float targetAngle = std::atan2(direction.x, direction.z) * 57.29578f + camYaw;
    float angle = Mathf::SmoothDampAngle(transform().eulerAngles().y, targetAngle, turnSmoothVelocity, turnSmoothTime,
                                         Mathf::Infinity, Time::deltaTime());
    transform().SetRotation(QuaternionEuler(0.0f, angle, 0.0f));
    // Walks along the target angle, not the smoothed one, so the mouse heads the right way while
    // its body is still turning. The direction is normalized, so the stick's strength has to come
    // back in through GetJoyStickValue.
    Vector3 moveDir = Vec3::Normalized(QuaternionEuler(0.0f, targetAngle, 0.0f) * Vec3::forward);
    if (controller) controller->Move(moveDir * speed * GetJoyStickValue() * Time::deltaTime());
}

void MouseController::Animation() {
    if (animatorController) animatorController->SetFloat("Movement", GetJoyStickValue());
}

void MouseController::StickToGround() {
    RaycastHit hit;
    Vector3 origin = transform().position();
    // The mouse's own body and its hit volume are not ground.
    int mask = Physics::DefaultRaycastLayers;
    // An object on layer 0 leaves the mask as it is, so other things on that layer still count as
    // ground.
    if (gameObject().layer > 0) mask &= ~(1 << gameObject().layer);
    if (!Physics::Raycast(origin, Vec3::down, snapDistance, hit, mask)) return;
    float height = controller ? controller->height : 0.0f;
    // The position is kept half the controller's height above the hit: with a height of 2 and
    // ground at 0.5 it becomes 1.5.
    transform().SetPosition(Vector3(hit.point.x, hit.point.y + height * 0.5f, hit.point.z));
}

void MouseController::Sprint() {
    Image* image = nullptr;
    if (auto* ui = UIManager::instance.get(); ui && ui->SprintBtn) image = ui->SprintBtn->GetComponent<Image>();
    if (isSprint) {
        isSprint = false;
        speed = 8.0f;
        if (image) image->color = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        speed = 12.0f;
        isSprint = true;
        if (image) image->color = Vector4(0.0f, 1.0f, 0.0f, 1.0f);
    }
}

void MouseController::Attack() {
    Effect(&AudioClipsSource::MouseAttack);
    if (animatorController) animatorController->SetTrigger("Attack");
    StartSwingTurn();
    // AttackOn then schedules AttackOff 0.1 later, so AttackTrigger is active from about 0.14 to
    // 0.24 seconds after the attack starts.
    Invoke("AttackOn", 0.14f);
}

void MouseController::AttackOn() {
    if (AttackTrigger) AttackTrigger->SetActive(true);
    Invoke("AttackOff", 0.1f);
}

void MouseController::AttackOff() {
    if (AttackTrigger) AttackTrigger->SetActive(false);
}

void MouseController::Eating(GameObject& Fruit) {
    Effect(&AudioClipsSource::MouseEating);
    if (animatorController) animatorController->SetTrigger("Eating");
    if (auto* ui = UIManager::instance.get(); ui && ui->EventSystem) ui->EventSystem->SetActive(false);
    if (auto* fruit = Fruit.GetComponent<FruitBehaviours>()) fruit->Eat();
}

void MouseController::DeductHealth(int value) {
    Effect(&AudioClipsSource::MouseGetAttack);
    CaptionBoard::Say("You are hurt");
    // Health is not clamped: 1 less a hit of 3 leaves -2, which is why death is tested with <= 0.
    // A fatal hit sets both the GetDamage and Dead triggers, and the fail screen follows two
    // seconds later.
    Health -= value;
    if (animatorController) animatorController->SetTrigger("GetDamage");
    if (Health <= 0) {
        Effect(&AudioClipsSource::MouseDeath);
        if (animatorController) animatorController->SetTrigger("Dead");
        Invoke("LevelFail", 2.0f);
    }
}

void MouseController::LevelFail() {
    if (auto* ui = Required<UIManager>("MouseController::LevelFail")) ui->OpenLevelFail();
}
