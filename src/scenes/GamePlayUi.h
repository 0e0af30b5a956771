// The gameplay scene's screen on the 1920x1080 reference canvas: the controls canvas (joystick, action, attack
// and sprint buttons, info bar, timer), the way-point canvas and every panel, bound to UIManager.
#pragma once

#include "level/LevelCatalog.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/VariableJoystick.h"

#include <vector>

struct GamePlayUi {
    UIManager* ui = nullptr;
    VariableJoystick* joystick = nullptr;
    std::vector<Image*> counterImages; // "Image<N>", one per level, inactive
    GameObject* wayPoint = nullptr;    // "WayPoint", the container of the guidance markers
};

// Creates the "UIManager" object first, so its scene start runs before the orchestrator's. Buttons that act on
// the mouse or the orchestrator reach them through their instances when pressed.
GamePlayUi BuildGamePlayUi(const std::vector<LevelRecordData>& records);

// Puts the controls line's keeper on the UIManager object. Called last in the scene's build, so it lays the line
// out after the camera, the markers and the goal pointer have moved in the frame.
void AttachControlsHintRow(Scene& scene);
