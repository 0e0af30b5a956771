// The gameplay screen: controls, info bar, timer text and the panels that interrupt play (start and in-game
// objective, pause, watch-video offer, level complete, level failed), with pausing, saves and scene changes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

class UIManager : public Component {
    HM_COMPONENT(UIManager)

public:
    static inline Ref<UIManager> instance;

    Ref<Canvas> MainPanel;
    Ref<Canvas> WayPointCanvas;
    Ref<GameObject> LevelCompletePanel;
    Ref<GameObject> PausePanel;
    Ref<GameObject> LevelFailed;
    Ref<GameObject> ObjectivePanelStart;
    Ref<GameObject> ObjectivePanelGamePlay;
    Ref<GameObject> WatchVideoPanel;
    Ref<Button> EatBtn;
    Ref<Button> PickBtn;
    Ref<Button> FlameBtn;
    Ref<Button> Stickbtn;
    Ref<Button> KnifeBtn;
    Ref<Button> SprintBtn;
    Ref<Text> TimeText;
    Ref<Text> ObjectiveStartText;
    Ref<Text> ObjectiveText;
    Ref<Text> InfoText;
    Ref<GameObject> EventSystem;
    int32_t counterwin = 0;
    int32_t counterlose = 0;

    void Awake() override;
    void Start() override;

    void InfoTextUpdate(const std::string& newText);
    // Hides the button and drops every click listener it has.
    void RemoveAllListnersEatBtn(Button& b);

    void CloseStartObjectivePanelBtn();
    void OpenObjectivePanelGamePlayBtn();
    void CloseObjectivePanelGamePlayBtn();
    void PauseBtn();
    void ResumeBtn();
    void MainMenuBtn();
    void RestartBtn();
    void NextBtn();
    void OpenWatchVideoPanel();
    void CloseWatchVideoPanel();
    void WatchVideo();
    void OnWatchVideoSuccessful();
    void NoThanks();
    void GenericBtnClick();
    void OpenLevelComplete();
    void OpenLevelFail();

    // The level's outcome: won once the closing sequence has started or the complete panel opened; lost once
    // the failed panel opened. The first outcome of a level wins.
    bool LevelWon() const;
    bool LevelLost() const { return failShown_; }
    // A scene change (home, restart, next) has been asked for; later ones are ignored.
    bool sceneChangeRequested() const { return sceneChangeRequested_; }

    static void DeclareOperations(Operations<UIManager>& ops);

private:
    void ShowControls(bool show);
    // A panel that ends or interrupts play takes the place of an open objective panel.
    void CloseObjectivePanelUnder();
    void ReopenInput();
    void RestoreBiteBlock();
    bool MouseDead() const;
    void AnimateOpen(GameObject& panel);
    void LeaveScene(const std::string& sceneName);
    bool completeShown_ = false;
    bool failShown_ = false;
    bool sceneChangeRequested_ = false;
};
