/*
 * Turns calls about screens and levels into progression events. Screen calls go through
 * ScreenEvent, which sends each one once and stores a flag in the saved data; level calls go
 * through LevelEvent, which keeps no flag and sends every time. Awake settles which instance is
 * kept before Start initializes the service.
 */
#include "analytics/GameAnalyticsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/AnalyticsService.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "state/Port.h"
#include "state/Required.h"

namespace GameAnalyticsQuillmont {

void GameAnalyticsManager::DeclareOperations(Operations<GameAnalyticsManager>& ops) {
    ops.Add("GA_FirstLoading", &GameAnalyticsManager::GA_FirstLoading);
    ops.Add("GA_MainMenu", &GameAnalyticsManager::GA_MainMenu);
    ops.Add("GA_LevelSelection", &GameAnalyticsManager::GA_LevelSelection);
    ops.Add("GA_CharacterSelection", &GameAnalyticsManager::GA_CharacterSelection);
    ops.Add("GA_GarageSelection", &GameAnalyticsManager::GA_GarageSelection);
    ops.Add("GA_ModeSelection", &GameAnalyticsManager::GA_ModeSelection);
    ops.Add("GA_GamePlayStart", &GameAnalyticsManager::GA_GamePlayStart);
    ops.Add("GA_LevelComplete", &GameAnalyticsManager::GA_LevelComplete);
    ops.Add("GA_LevelFail", &GameAnalyticsManager::GA_LevelFail);
}

void GameAnalyticsManager::Awake() {
    if (!KeepSingleInstance(instance, *this)) duplicate_ = true;
    // The lambda reads `instance` when it is called instead of capturing `this`, so a duplicate
    // installing it again does not point the port at itself.
    Port<ScreenAnalytics>::Install([]() -> ScreenAnalytics* { return instance.get(); });
}

void GameAnalyticsManager::Start() {
    // A duplicate stops here, so it does not initialize the service a second time.
    if (duplicate_) return;
    AnalyticsService::Instance().Initialize();
}

// A stored level 4 gives 5 when levels count from 0, otherwise 4. With no GameManager the result
// is 1 or 0.
int GameAnalyticsManager::GetLevelNumber() {
    int level = GameManager::instance ? GameManager::instance->LevelSelected : 0;
    return isLevelStartingFrom0 ? level + 1 : level;
}

// `flag` picks which bool of the GA record belongs to the screen. While `_GA` is null nothing is
// sent or stored.
void GameAnalyticsManager::ScreenEvent(bool GA::*flag, const char* progression) {
    if (!_GA || _GA->*flag) return;
    // The flag is set and stored whatever becomes of the event, so it is never offered twice.
    _GA->*flag = true;
    AnalyticsService::Instance().AddProgressionEvent("start", progression);
    if (auto* p = Required<PersistentDataManager>("GameAnalyticsManager flags")) p->SaveGameAnalyticsData();
}

// Winning level 3 sends "complete", "Mode 0", "Level3Completed". This class's own LevelSelected
// holds the number only during the call and is 0 again afterwards; GameManager's is left alone.
void GameAnalyticsManager::LevelEvent(const char* status, const std::string& before, const std::string& after) {
    int n = GetLevelNumber();
    LevelSelected = n;
    AnalyticsService::Instance().AddProgressionEvent(status, "Mode 0", before + std::to_string(n) + after);
    LevelSelected = 0;
}

void GameAnalyticsManager::GA_FirstLoading() {
    ScreenEvent(&GA::FirstLoading, "First_Loading");
}
void GameAnalyticsManager::GA_MainMenu() {
    ScreenEvent(&GA::MainMenu, "Main_Menu");
}
void GameAnalyticsManager::GA_LevelSelection() {
    ScreenEvent(&GA::LevelSelection, "Level_Selection");
}
void GameAnalyticsManager::GA_CharacterSelection() {
    ScreenEvent(&GA::CharacterSelection, "Character_Selection");
}
void GameAnalyticsManager::GA_GarageSelection() {
    ScreenEvent(&GA::GarageSelection, "Garage_Selection");
}
void GameAnalyticsManager::GA_ModeSelection() {
    ScreenEvent(&GA::ModeSelection, "Mode_Selection");
}

void GameAnalyticsManager::GA_GamePlayStart() {
    LevelEvent("start", "GameplayStartWithLevel", "");
}
void GameAnalyticsManager::GA_LevelComplete() {
    LevelEvent("complete", "Level", "Completed");
}
void GameAnalyticsManager::GA_LevelFail() {
    LevelEvent("fail", "Level", "Failed");
}

} // namespace GameAnalyticsQuillmont
