// Keeps the progress record and the one-time analytics flags across runs: loads both from the preference
// store at its scene start, saves them when asked and at application quit. One per process.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "state/GA.h"
#include "state/GameData.h"

#include <string>

class PersistentDataManager : public Component {
    HM_COMPONENT(PersistentDataManager)

public:
    static inline Ref<PersistentDataManager> instance;

    GameData* GData = nullptr;
    GA* _GA = nullptr;
    std::string gameDataString;
    std::string GAString;

    static constexpr const char* GameDataKey = "GameData";
    static constexpr const char* GameAnalyticsKey = "GameAnalytics";

    void Awake() override { GetInstance(); }
    void Start() override;
    void OnApplicationQuit() override;

    // The first live manager survives scene loads; any later one destroys its own object.
    void GetInstance();
    void LoadGameData();
    void LoadGameAnalyticsData();
    void SaveGameData();
    void SaveGameAnalyticsData();

    static void DeclareOperations(Operations<PersistentDataManager>& ops);

private:
    bool duplicate_ = false;
};
