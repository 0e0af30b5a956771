// Shows the way to the level's current goal when no way-point marker does: over the goal while it is on screen,
// else at the edge of the screen, turned toward it (a goal behind the camera or off to a side). It keeps clear of
// the mouse on screen and of the play screen's bars, buttons and texts (HudElement).
#pragma once

#include "level/HudRects.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <vector>

class GoalPointer : public Component {
    HM_COMPONENT(GoalPointer)

public:
    static inline Ref<GoalPointer> instance;

    Ref<GameObject> Pointer; // on the way-point canvas: holds the turning arrow and the distance label
    Ref<GameObject> Arrow;   // a triangle pointing up at rest
    Ref<Text> Distance;

    void Awake() override;
    void LateUpdate() override;

    // What the pointer shows the way to now (nullptr when hidden).
    GameObject* aimedAt() const { return aimed_.get(); }
    bool atEdge() const { return atEdge_; }

    // Guidance toward `goal` is on screen: its way-point marker, this pointer aimed at it, or the mouse standing
    // at it. The way-point canvas must be enabled.
    static bool GuidesToward(GameObject& goal);

private:
    void Hide();
    // Moves the placed pointer (with its label) to the nearest place clear of the HUD and the mouse.
    void KeepClear(RectTransform& pointer);
    Ref<GameObject> aimed_;
    bool atEdge_ = false;
    std::vector<Rect> obstacles_; // kept to spare an allocation each frame
    HudRects::FootprintMemo shown_;
};
