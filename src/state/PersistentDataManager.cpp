#include "state/PersistentDataManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/PlayerPrefs.h"
#include "state/RecordJson.h"

namespace {
// Keeps a stored text the load could not take whole beside its key ("GameData.rejected"), since the next save
// writes over the key. A different text rejected later takes the next free name, so none is ever lost.
std::string KeepRejected(const char* key, const std::string& text) {
    const std::string base = std::string(key) + ".rejected";
    std::string name = base;
    for (int n = 2; PlayerPrefs::HasKey(name) && PlayerPrefs::GetString(name, "") != text; ++n)
        name = base + "." + std::to_string(n);
    if (!PlayerPrefs::HasKey(name)) PlayerPrefs::SetString(name, text);
    return name;
}

// The stored record under `key` replaces the whole of `*target`; one that is missing or no JSON object leaves
// it. Of an object every usable member is taken, the others read as zero.
template <class Record, class Parse>
void LoadRecord(Record* target, const char* key, const std::string& name, Parse parse) {
    if (!target) return;
    const std::string text = PlayerPrefs::GetString(key, "");
    std::string problem;
    auto record = parse(text, problem);
    // Text we never write (damaged or edited by hand): one warning, and the text is kept.
    if (!problem.empty()) {
        const std::string kept = KeepRejected(key, text);
        if (record)
            Log::Warning("Stored " + name + " mended: " + problem +
                         "; the rest is loaded, the stored text is kept under " + kept);
        else
            Log::Warning("Stored " + name + " ignored: " + problem + "; the stored text is kept under " + kept);
    }
    if (!record) {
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
