// Where the player should head next in the level being played: the nearest remaining item, the closed cave
// door, the enemy to kill, the thing to burn or the way home. Re-read every frame; guidance and the autopilot
// both follow it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GamePlayHandler;

class LevelGoal : public Component {
    HM_COMPONENT(LevelGoal)

public:
    enum class Kind { None, Item, Door, Enemy, Burn, Home };

    static inline Ref<LevelGoal> instance;

    // The goal now; it may be inactive for a moment when it is the way home that the level is about to open.
    Ref<GameObject> target;
    Kind kind = Kind::None;

    void Awake() override;
    void Update() override;

    // Works the goal out from the level's state, keeping `previous` while it stays a fair choice (so the
    // marker does not flip between two items at nearly the same distance).
    static Kind Find(GamePlayHandler& gp, const Vector3& from, GameObject* previous, GameObject*& goal);
    // The point to show and to walk to: the centre of the goal's volume, else its position.
    static Vector3 Point(const GameObject& goal);
    // The cave door has swung away from its closed pose.
    static bool DoorOpen(const GameObject& door);
    static const char* KindName(Kind k);
};
