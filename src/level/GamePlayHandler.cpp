/*
 * Runs a level from its opening to its closing. Start brings up the chosen record's objects, then
 * either plays the opening cut-scene or goes straight to SkipCutCam, the one gate into play, which
 * activates the player and the cat. The item actions work through the buttons of UIManager and the
 * objects held by the player. EndCutCam closes the level, and both StartEndCutCam and FlameBtn
 * lead to it. Most steps look up the record through currentLevel and do nothing for what it lacks.
 */
#include "level/GamePlayHandler.h"

#include "actors/EnemyController.h"
#include "actors/MouseController.h"
#include "level/LevelScript.h"
#include "level/UIManager.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/ui/Canvas.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/GameManager.h"
#include "state/Required.h"

namespace {
SoundManager* Sound() {
    return SingletonSounds<SoundManager>::instance().get();
}
AudioClipsSource* Clips() {
    return AudioClipsSource::Instance.get();
}

float DirectorDuration(GameObject& cut) {
    auto* d = cut.GetComponentInChildren<PlayableDirector>(true);
    // Without a director the length is 0, so the routine waiting on it has no cut-scene time to
    // sit out.
    return d ? static_cast<float>(d->duration) : 0.0f;
}
} // namespace

void GamePlayHandler::DeclareOperations(Operations<GamePlayHandler>& ops) {
    ops.Add("SkipCutCam", &GamePlayHandler::SkipCutCam);
    ops.Add("StartEndCutCam", &GamePlayHandler::StartEndCutCam);
    ops.Add("WinLevel", &GamePlayHandler::WinLevel);
    ops.Add("FlameBtn", &GamePlayHandler::FlameBtn);
    ops.Add("ActivatePlayer", &GamePlayHandler::ActivatePlayer);
    ops.Add("EnemyActive", &GamePlayHandler::EnemyActive);
}

void GamePlayHandler::Awake() {
    ClaimInstance(instance, *this);
}

int GamePlayHandler::levelSelected() const {
    return GameManager::instance ? GameManager::instance->LevelSelected : 0;
}

bool GamePlayHandler::lastLevel(int n) const {
    // The size is made signed before subtracting, so an empty list gives -1 and not a huge number.
    // With 5 records, 4 and above count as last.
    return n >= static_cast<int>(levels.size()) - 1;
}

Levels* GamePlayHandler::currentLevel() {
    int n = levelSelected();
    if (n < 0 || n >= static_cast<int>(levels.size())) return nullptr;
    // Points into the levels vector, so the result must not be kept across a change of that
    // vector's size.
    return &levels[static_cast<size_t>(n)];
}

void GamePlayHandler::Start() {
    if (auto* s = Sound(); s && Clips()) {
        s->StopBackgroundMusic(Clips()->MainMenuClip);
        s->PlayBackgroundMusic(Clips()->GamePlayClipOutside);
    }
    Levels* level = currentLevel();
    if (level && level->LevelHandler) level->LevelHandler->SetActive(true);
    CaveDoorTrue();
    MousTrapActive();
    InteractablesRotate();
    if (level && level->StartCutCam) {
        StartCoroutine(StartCutCam());
    } else {
        // With no opening cut-scene, play starts inside Start itself, before the GameManager calls
        // below.
        SkipCutCam();
    }
    if (auto* gm = GameManager::instance.get()) {
        gm->GamePlayGA();
        gm->GamePlayStart();
    }
}

Routine GamePlayHandler::StartCutCam() {
    Levels* level = currentLevel();
    if (!level || !level->StartCutCam) co_return;
    level->StartCutCam->SetActive(true);
    float duration = DirectorDuration(*level->StartCutCam);
    co_await WaitForSeconds{duration};
    // Reaching the end of the cut-scene takes the same path as the skip button.
    SkipCutCam();
}

void GamePlayHandler::SkipCutCam() {
    // A skip button pressed as the cut-scene ends must not start play twice.
    if (skipped_) return;
    skipped_ = true;
    Levels* level = currentLevel();
    if (level && level->StartCutCam) level->StartCutCam->SetActive(false);
    // The objective script the level's record named, made on the level's object when the scene was built.
    if (level && level->LevelHandler) {
        if (auto* script = level->LevelHandler->GetComponent<LevelScript>()) script->Invoke("AfterCutCam", 0.01f);
    }
    if (auto* ui = Required<UIManager>("GamePlayHandler::SkipCutCam")) ui->CloseStartObjectivePanelBtn();
    // Stops the wait in StartCutCam when a skip came early. It also stops any other routine of
    // this component, so a routine meant to last into play must be started after this point.
    StopAllCoroutines();
    ActivatePlayer();
    EnemyActive();
}

void GamePlayHandler::ActivatePlayer() {
    Levels* level = currentLevel();
    if (!Player) return;
    // The player is placed before being activated, so it comes up at the level's start and not
    // where it last stood. A level without PlayerPos leaves it in place.
    if (level && level->PlayerPos) {
        Player->transform().SetPosition(level->PlayerPos->transform().position());
        Player->transform().SetRotation(level->PlayerPos->transform().rotation());
    }
    Player->SetActive(true);
    int character = GameManager::instance ? GameManager::instance->CharacterSelected : 0;
    // The body is the first child of the player's first child, so both child counts are checked
    // before going down. A character index outside the materials leaves the body as it is.
    if (Player->childCount() > 0 && Player->GetChild(0).childCount() > 0 && character >= 0 &&
        character < static_cast<int>(CharacterMateriarls.size())) {
        if (auto* body = Player->GetChild(0).GetChild(0).GetComponent<SkinnedMeshRenderer>())
            body->material = CharacterMateriarls[static_cast<size_t>(character)];
    }
    if (PlayerCam) PlayerCam->SetActive(true);
}

void GamePlayHandler::EnemyActive() {
    Levels* level = currentLevel();
    if (!level || !level->CatEnable || !Cat) return;
    Cat->SetActive(true);
    // A level that makes the cat fiercer says so in its record (the last one: 10 a hit).
    if (level->CatDamage > 0) {
        if (auto* enemy = Cat->GetComponent<EnemyController>()) enemy->Damage = level->CatDamage;
    }
}

void GamePlayHandler::CaveDoorTrue() {
    Levels* level = currentLevel();
    if (level && level->CaveDoor && CaveDoor) CaveDoor->SetActive(true);
}

void GamePlayHandler::MousTrapActive() {
    Levels* level = currentLevel();
    if (level && level->HaveMouseTraps && MouseTraps) MouseTraps->SetActive(true);
}

void GamePlayHandler::InteractablesRotate() {
    Levels* level = currentLevel();
    if (!level) return;
    for (auto& item : level->Pickables) {
        if (!item) continue;
        // A loop count of -1 repeats without end, and Yoyo turns the item back the way it came, 3
        // seconds in each direction.
        Tweens::LocalRotateTo(*item, Vector3(0.0f, 180.0f, 0.0f), 3.0f).SetLoops(-1, LoopType::Yoyo);
    }
}

void GamePlayHandler::StartEndCutCam() {
    StartCoroutine(EndCutCam());
}

Routine GamePlayHandler::EndCutCam() {
    UIManager* ui = UIManager::instance.get();
    // The first outcome wins: a level already failed does not close as won.
    if (ui && ui->LevelLost()) co_return;
    // Set after the check for a lost level, so closingStarted stays false when the closing is
    // refused.
    closingStarted_ = true;
    if (Player) Player->SetActive(false);
    if (ui) {
        if (ui->MainPanel) ui->MainPanel->SetEnabled(false);
        if (ui->WayPointCanvas) ui->WayPointCanvas->SetEnabled(false);
    }
    Levels* level = currentLevel();
    // A level without a closing cut-scene goes on to the level-complete panel with no wait.
    if (level && level->EndCutCam) {
        level->EndCutCam->SetActive(true);
        co_await WaitForSeconds{DirectorDuration(*level->EndCutCam)};
    }
    // Looked up again, because the pointer taken before the wait may no longer be valid.
    if (auto* u = Required<UIManager>("GamePlayHandler::EndCutCam")) u->OpenLevelComplete();
}

void GamePlayHandler::WinLevel(int levelselected) {
    if (!Gdata) return;
    // Progress can rise but not fall: with LevelCompleted at 3, winning level 3 makes it 4, while
    // winning level 1 again leaves it at 3.
    if (levelselected >= Gdata->LevelCompleted) Gdata->LevelCompleted = levelselected + 1;
}

void GamePlayHandler::ChangeLocation(const Transform& newLocation) {
    if (Player) Player->transform().SetPosition(newLocation.position());
}

void GamePlayHandler::EatBtn(GameObject& g, const std::string& tag) {
    UIManager* ui = UIManager::instance.get();
    // The button's listeners go first, so a second press does not eat the same item again.
    if (ui && ui->EatBtn) ui->RemoveAllListnersEatBtn(*ui->EatBtn);
    g.SetActive(false);
    if (!Player || Player->childCount() == 0) return;
    GameObject& holder = Player->GetChild(0);
    auto* mouse = Player->GetComponent<MouseController>();
    // The food in the world is swapped for the copy the mouse holds, matched by tag among the
    // children of the player's first child. The loop does not stop at a match, so each copy with
    // that tag is shown and passed to Eating.
    for (int i = 0; i < holder.childCount(); ++i) {
        GameObject& held = holder.GetChild(i);
        if (held.tag != tag) continue;
        held.SetActive(true);
        if (mouse) mouse->Eating(held);
    }
}

void GamePlayHandler::PickBtn(GameObject& g, const std::string& tag) {
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->PickBtn) ui->RemoveAllListnersEatBtn(*ui->PickBtn);
    // The item disappears whatever its tag; the two tags below also bring a weapon into the
    // player's hands and a new instruction.
    g.SetActive(false);
    if (tag == "StickForKill") {
        if (ui) ui->InfoTextUpdate("Kill The Scorpian");
        if (PlayerStick) PlayerStick->SetActive(true);
    } else if (tag == "KnifeForKill") {
        if (ui) ui->InfoTextUpdate("Kill The Cat");
        if (PlayerKnife) PlayerKnife->SetActive(true);
    }
}

void GamePlayHandler::FlameBtn() {
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->FlameBtn) ui->RemoveAllListnersEatBtn(*ui->FlameBtn);
    // Burning ends the level: it starts the same closing routine as StartEndCutCam, including its
    // check for a level already lost.
    StartCoroutine(EndCutCam());
}

std::pair<int, bool> GamePlayHandler::CheckForExistingItems(Text* progress, bool chk) {
    int count = 0;
    bool flag = chk;
    Levels* level = currentLevel();
    if (!level) return {count, flag};
    // With three pickables, two of them inactive and chk true, the result is {2, true}; when the
    // third goes, count equals total and the flag turns false. An empty list gives {0, chk}.
    int total = static_cast<int>(level->Pickables.size());
    for (auto& item : level->Pickables) {
        // A destroyed item counts as collected: it is no longer in the world either.
        if (item && item->activeSelf()) continue;
        ++count;
        // Written at each step of the count, so the text ends on the final number.
        if (progress) TextUpdateForLevels(count, progress);
        flag = flag && count != total;
    }
    return {count, flag};
}

void GamePlayHandler::TextUpdateForLevels(int i, Text* progress) {
    // A count of zero leaves the text as it stands.
    if (i > 0 && progress) progress->text = std::to_string(i);
}
