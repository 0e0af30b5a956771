#include "menus/LevelHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "state/Required.h"
#include "state/RewardRoutes.h"

#include <algorithm>

namespace {
void PlayClick(AudioClipPtr AudioClipsSource::*clip) {
    if (auto sound = SoundManager::instance(); sound && AudioClipsSource::Instance)
        sound->PlayEffect((*AudioClipsSource::Instance).*clip);
}

template <class T> T* At(const std::vector<Ref<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(i)].get();
}
} // namespace

void LevelHandler::DeclareOperations(Operations<LevelHandler>& ops) {
    ops.Add("ChangeLevel", &LevelHandler::ChangeLevel);
    ops.Add("BackBtn", &LevelHandler::BackBtn);
    ops.Add("LockBtn", &LevelHandler::LockBtn);
    ops.Add("WatchVideo", &LevelHandler::WatchVideo);
    ops.Add("OnWatchVideoReward", &LevelHandler::OnWatchVideoReward);
}

void LevelHandler::Awake() {
    ClaimInstance(instance, *this);
    RewardRoutes::Set("Level", &RewardRoutes::Through<LevelHandler, &LevelHandler::OnWatchVideoReward>);
}

void LevelHandler::Start() {
    OnStart();
    if (auto* gm = GameManager::instance.get()) {
        gm->LevelSelectionGA();
        gm->LevelSelectionStart();
    }
}

int LevelHandler::OpenUpTo() const {
    return Gdata ? std::max(Gdata->LevelCompleted, 0) : 0;
}

// Only opens, never locks: buttons above the open index keep the state they had, so the scene must
// start them locked. That also makes it fit to run again after a reward.
void LevelHandler::OnStart() {
    const int c = OpenUpTo();
    for (int i = 0; i < levelCount(); ++i) {
        if (i > c) continue;
        if (auto* b = At(levelButtons, i)) b->interactable = true;
        if (auto* lock = At(LockButton, i)) lock->gameObject().SetActive(false);
    }
    WatchVideoButtonNextOn();
}

void LevelHandler::WatchVideoButtonNextOn() {
    const int c = OpenUpTo();
    // With the last level open there is nothing left to offer.
    if (c >= levelCount() - 1) return;
    if (auto* b = At(WatchVideoButtons, c + 1)) b->gameObject().SetActive(true);
}

void LevelHandler::ChangeLevel(int levelIndex) {
    // A second tap before the scene has changed must not change the chosen level or ask for a second ad.
    if (SceneManager::loadPending()) return;
    PlayClick(&AudioClipsSource::GenericButtonClick);
    auto* gm = Required<GameManager>("LevelHandler::ChangeLevel");
    if (!gm) return;
    gm->LevelSelected = levelIndex;
    gm->ChangeScene("Loading");
    gm->LevelBtnAd();
}

void LevelHandler::BackBtn() {
    if (SceneManager::loadPending()) return;
    PlayClick(&AudioClipsSource::GenericButtonClick);
    if (auto* gm = Required<GameManager>("LevelHandler::BackBtn")) gm->ChangeScene("MainMenu");
}

void LevelHandler::LockBtn() {
    PlayClick(&AudioClipsSource::LockButtonClick);
}

void LevelHandler::WatchVideo() {
    if (SceneManager::loadPending()) return; // as the other buttons: the screen is being left
    PlayClick(&AudioClipsSource::GenericButtonClick);
    if (auto* gm = Required<GameManager>("LevelHandler::WatchVideo")) gm->RewardedAd();
}

void LevelHandler::OnWatchVideoReward() {
    if (!Gdata) return;
    const int c = OpenUpTo();
    // With every level open there is nothing left to unlock. The levels are the buttons the screen shows; one
    // showing none has no last level to stop at, and the reward raises the record as it always does.
    if (levelCount() > 0 && c >= levelCount() - 1) return;
    if (auto* b = At(WatchVideoButtons, c + 1)) b->gameObject().SetActive(false);
    Gdata->LevelCompleted = c + 1;
    if (auto* p = Required<PersistentDataManager>("LevelHandler::OnWatchVideoReward")) p->SaveGameData();
    OnStart();
}
