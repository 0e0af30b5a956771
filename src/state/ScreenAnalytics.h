// What the hub asks of the analytics wrapper above it: one call per screen visit and level outcome.
#pragma once

class ScreenAnalytics {
public:
    virtual ~ScreenAnalytics() = default;
    virtual void GA_FirstLoading() = 0;
    virtual void GA_MainMenu() = 0;
    virtual void GA_CharacterSelection() = 0;
    virtual void GA_LevelSelection() = 0;
    virtual void GA_GamePlayStart() = 0;
    virtual void GA_LevelComplete() = 0;
    virtual void GA_LevelFail() = 0;
};
