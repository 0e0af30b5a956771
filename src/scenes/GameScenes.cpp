/*
 * Gives the scene manager a build function under each scene's name and registers named snapshots
 * that report shared state as JSON.
 */
#include "scenes/GameScenes.h"

#include "monetization/MonetizationData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "scenes/CharacterSelectionScene.h"
#include "scenes/FirstLoadingScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"

void RegisterGameScenes() {
    GameAssets::RegisterSnapshots();
    // The callback fetches the asset when it runs, so the snapshot shows the values of that
    // moment, not those at registration.
    Snapshot::Register("MonetizationData", [] { return GameAssets::asset<MonetizationData>().ToJson(); });
    // The choices the hub carries across scenes.
    Snapshot::Register("GameManager", [] {
        // Without a GameManager the snapshot is a JSON null; the check must come before the two
        // reads below, which dereference the pointer.
        if (!GameManager::instance) return nlohmann::json();
        return nlohmann::json{{"LevelSelected", GameManager::instance->LevelSelected},
                              {"CharacterSelected", GameManager::instance->CharacterSelected}};
    });
    SceneManager::RegisterScene("FirstLoading", BuildFirstLoadingScene);
    SceneManager::RegisterScene("MainMenu", BuildMainMenuScene);
    SceneManager::RegisterScene("CharacterSelection", BuildCharacterSelectionScene);
    SceneManager::RegisterScene("Level", BuildLevelScene);
    SceneManager::RegisterScene("Loading", BuildLoadingScene);
    SceneManager::RegisterScene("GamePlay", BuildGamePlayScene);
}
