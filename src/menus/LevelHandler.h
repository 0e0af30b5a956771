// Level selection: one button per level opened up to the progress record, locks that only click, the rewarded
// unlock of the first locked level, and the choice of a level on to the loading scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "state/GameData.h"

#include <vector>

class LevelHandler : public Component {
    HM_COMPONENT(LevelHandler)

public:
    static inline Ref<LevelHandler> instance;

    GameData* Gdata = nullptr;
    std::vector<Ref<Button>> levelButtons;
    std::vector<Ref<Button>> LockButton;
    std::vector<Ref<Button>> WatchVideoButtons;

    void Awake() override;
    void Start() override;

    void ChangeLevel(int levelIndex);
    void BackBtn();
    void LockBtn();
    void WatchVideo();
    void OnWatchVideoReward();

    static void DeclareOperations(Operations<LevelHandler>& ops);

private:
    void OnStart();
    void WatchVideoButtonNextOn();
    // LevelCompleted as this screen reads it: below 0 counts as 0 (only level 0 open).
    int OpenUpTo() const;
    int levelCount() const { return static_cast<int>(levelButtons.size()); }
};
