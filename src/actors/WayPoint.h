// An on-screen marker over a target object: held inside the screen, labelled with the distance from the mouse
// in whole units ("12m"), hidden when the mouse is within 1 unit or the target is behind the camera. Marker and
// label move to the nearest place clear of the play screen's bars, buttons and texts (HudElement).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

class WayPoint : public Component {
    HM_COMPONENT(WayPoint)

public:
    Ref<GameObject> WayPointPrefab; // inactive UI template with an image and a text label
    Ref<RectTransform> WayPointf;   // the marker made from the template
    Ref<Text> Distance;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // "12m" for 12.3 units.
    static std::string DistanceText(float units);
    // Moves a placed marker (with its label) to the nearest place where it covers no shown HudElement.
    static void KeepClearOfHud(RectTransform& marker);

private:
    Ref<GameObject> Player;
};
