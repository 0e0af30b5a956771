// The analytics wrapper: starts the analytics service and turns screen visits (once per installation) and
// level starts, wins and losses into progression events.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "state/GA.h"
#include "state/ScreenAnalytics.h"

#include <string>

namespace GameAnalyticsQuillmont {

class GameAnalyticsManager : public Component, public ScreenAnalytics {
    HM_COMPONENT(GameAnalyticsManager)

public:
    static inline Ref<GameAnalyticsManager> instance;

    GA* _GA = nullptr;
    int LevelSelected = 0;
    bool isLevelStartingFrom0 = false;

    void Awake() override;
    void Start() override;

    int GetLevelNumber();

    void GA_FirstLoading() override;
    void GA_MainMenu() override;
    void GA_LevelSelection() override;
    void GA_CharacterSelection() override;
    void GA_GarageSelection();
    void GA_ModeSelection();

    void GA_GamePlayStart() override;
    void GA_LevelComplete() override;
    void GA_LevelFail() override;

    static void DeclareOperations(Operations<GameAnalyticsManager>& ops);

private:
    void ScreenEvent(bool GA::*flag, const char* progression);
    void LevelEvent(const char* status, const std::string& before, const std::string& after);
    bool duplicate_ = false;
};

} // namespace GameAnalyticsQuillmont
