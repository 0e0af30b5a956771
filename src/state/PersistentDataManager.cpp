#include "state/PersistentDataManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/PlayerPrefs.h"
#include "state/RecordJson.h"

void PersistentDataManager::DeclareOperations(Operations<PersistentDataManager>& ops) {
    ops.Add("LoadGameData", &PersistentDataManager::LoadGameData);
    ops.Add("LoadGameAnalyticsData", &PersistentDataManager::LoadGameAnalyticsData);
    ops.Add("SaveGameData", &PersistentDataManager::SaveGameData);
    ops.Add("SaveGameAnalyticsData", &PersistentDataManager::SaveGameAnalyticsData);
}

void PersistentDataManager::GetInstance() {
    if (!KeepSingleInstance(instance, *this)) duplicate_ = true;
}

void PersistentDataManager::Start() {
    if (duplicate_) return;
    LoadGameData();
    LoadGameAnalyticsData();
}

void PersistentDataManager::OnApplicationQuit() {
    if (duplicate_) return;
    SaveGameData();
    SaveGameAnalyticsData();
}

void PersistentDataManager::LoadGameData() {
    if (!GData) return;
    std::string problem;
    auto record = RecordJson::ParseGameData(PlayerPrefs::GetString(GameDataKey, ""), problem);
    if (!record) {
        // Text we never write (damaged or edited by hand) loads like an empty store.
        if (!problem.empty()) Log::Warning("Stored GameData ignored: " + problem);
        Log::Info("No GameData Found");
        return;
    }
    Log::Info("GameData Loaded From PlayerPrefs");
    GData->LevelCompleted = record->LevelCompleted;
    GData->Coins = record->Coins;
    GData->TotalScores = record->TotalScores;
    GData->CharacterUnlocked = record->CharacterUnlocked;
    GData->RemoveAds = record->RemoveAds;
    GData->FirstTime = record->FirstTime;
}

void PersistentDataManager::LoadGameAnalyticsData() {
    if (!_GA) return;
    std::string problem;
    auto record = RecordJson::ParseGA(PlayerPrefs::GetString(GameAnalyticsKey, ""), problem);
    if (!record) {
        if (!problem.empty()) Log::Warning("Stored GameAnalyticsData ignored: " + problem);
        Log::Info("No GameAnalyticsData Found");
        return;
    }
    Log::Info("GameAnalyticsData Loaded From PlayerPrefs");
    _GA->FirstLoading = record->FirstLoading;
    _GA->MainMenu = record->MainMenu;
    _GA->LevelSelection = record->LevelSelection;
    _GA->CharacterSelection = record->CharacterSelection;
    _GA->GarageSelection = record->GarageSelection;
    _GA->ModeSelection = record->ModeSelection;
}

void PersistentDataManager::SaveGameData() {
    if (!GData) return;
    gameDataString = RecordJson::ToJson(*GData);
    PlayerPrefs::SetString(GameDataKey, gameDataString);
    Log::Info("GameData Saved In PlayerPrefs: " + PlayerPrefs::GetString(GameDataKey, ""));
}

void PersistentDataManager::SaveGameAnalyticsData() {
    if (!_GA) return;
    GAString = RecordJson::ToJson(*_GA);
    PlayerPrefs::SetString(GameAnalyticsKey, GAString);
    Log::Info("GameAnalyticsData Saved In PlayerPrefs: " + PlayerPrefs::GetString(GameAnalyticsKey, ""));
}
