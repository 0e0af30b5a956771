/*
 * Moves the two records between memory and PlayerPrefs. Awake settles which manager is the live
 * one, Start then loads both records, and quitting saves both; a duplicate does neither. Loading
 * and saving go through two templates that work on the record GData or _GA points to and skip a
 * null pointer.
 */
#include "state/PersistentDataManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/PlayerPrefs.h"
#include "state/RecordJson.h"

namespace {
// The stored record under `key` replaces the whole of `*target`; one that is missing or unreadable leaves it.
template <class Record, class Parse>
void LoadRecord(Record* target, const char* key, const std::string& name, Parse parse) {
    if (!target) return;
    std::string problem;
    // An absent key gives the empty default, which parses to no record and no problem text, so a
    // first run logs no warning.
    auto record = parse(PlayerPrefs::GetString(key, ""), problem);
    if (!record) {
        // Text we never write (damaged or edited by hand) loads like an empty store.
        if (!problem.empty()) Log::Warning("Stored " + name + " ignored: " + problem);
        Log::Info("No " + name + " Found");
        return;
    }
    Log::Info(name + " Loaded From PlayerPrefs");
    *target = *record;
}

// The caller's text receives the JSON just written, so gameDataString and GAString hold the last
// saved form.
template <class Record>
void SaveRecord(const Record* source, const char* key, const std::string& name, std::string& text) {
    if (!source) return;
    text = RecordJson::ToJson(*source);
    PlayerPrefs::SetString(key, text);
    Log::Info(name + " Saved In PlayerPrefs: " + PlayerPrefs::GetString(key, ""));
}
} // namespace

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
    // A duplicate that loaded here could overwrite unsaved progress in a record it shares with the
    // live manager.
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
    LoadRecord(GData, GameDataKey, "GameData", &RecordJson::ParseGameData);
}

void PersistentDataManager::LoadGameAnalyticsData() {
    LoadRecord(_GA, GameAnalyticsKey, "GameAnalyticsData", &RecordJson::ParseGA);
}

void PersistentDataManager::SaveGameData() {
    SaveRecord(GData, GameDataKey, "GameData", gameDataString);
}

void PersistentDataManager::SaveGameAnalyticsData() {
    SaveRecord(_GA, GameAnalyticsKey, "GameAnalyticsData", GAString);
}
