// The gameplay scene's orchestrator: brings up the chosen level, runs the opening and closing cut-scenes,
// records wins, moves the player through doors and carries the eat, pick and burn actions.
#pragma once

#include "level/Levels.h"
#include "platform/core/Component.h"
#include "platform/core/Material.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "state/GameData.h"

#include <string>
#include <utility>
#include <vector>

class Transform;

class GamePlayHandler : public Component {
    HM_COMPONENT(GamePlayHandler)

public:
    static inline Ref<GamePlayHandler> instance;

    GameData* Gdata = nullptr;
    std::vector<Levels> levels;
    Ref<GameObject> Player;
    Ref<GameObject> PlayerStick;
    Ref<GameObject> PlayerKnife;
    Ref<GameObject> PlayerCam;
    Ref<GameObject> Cat;
    Ref<GameObject> TimeHandler;
    Ref<GameObject> MouseTraps;
    Ref<GameObject> CaveDoor;
    std::vector<Material> CharacterMateriarls;

    void Awake() override;
    void Start() override;

    // Ends the opening phase and starts play. Acts once per scene; later calls are ignored.
    void SkipCutCam();
    // Starts the closing sequence (the EndCutCam routine).
    void StartEndCutCam();
    void WinLevel(int levelselected);
    // Puts the player at newLocation's position; its rotation stays.
    void ChangeLocation(const Transform& newLocation);

    // Timed routines: the opening cut-scene, and the closing sequence ending in the level-complete panel.
    Routine StartCutCam();
    Routine EndCutCam();

    // Bring-up steps.
    void ActivatePlayer();
    void EnemyActive();
    void CaveDoorTrue();
    void MousTrapActive();
    void InteractablesRotate();

    // Item actions.
    void EatBtn(GameObject& g, const std::string& tag);
    void PickBtn(GameObject& g, const std::string& tag);
    void FlameBtn();
    // (collected count, flag): the flag is chk and-ed with "not everything collected yet".
    std::pair<int, bool> CheckForExistingItems(Text* progress, bool chk);
    void TextUpdateForLevels(int i, Text* progress);

    // The record of the level being played, or nullptr when LevelSelected is outside the records.
    Levels* currentLevel();
    // Level n is the last one there is (or past it): no level follows it.
    bool lastLevel(int n) const;
    int levelSelected() const;
    bool playStarted() const { return skipped_; }
    bool closingStarted() const { return closingStarted_; }

    static void DeclareOperations(Operations<GamePlayHandler>& ops);

private:
    bool skipped_ = false;
    bool closingStarted_ = false;
};
