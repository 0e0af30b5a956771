/*
 * Runs the character choice around one index, the game manager's CharacterSelected, which
 * current() reads back in range. Start brings agents, items and buttons in line with it; after
 * that ShowCharacter moves from one character to another, while Update keeps steering the shown
 * one to the target. Unlocking takes two steps: WatchVideo remembers the wanted index and asks for
 * an ad, and OnReward later marks it unlocked, saves and shows it. The scene changes and the video
 * request do nothing while a scene load is pending.
 */
#include "menus/CharacterSelection.h"

#include "menus/Eating.h"
#include "menus/NumberText.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/nav/NavMeshAgent.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "state/Required.h"
#include "state/RewardRoutes.h"

namespace {
// An index outside the list gives null, and Show and AgentOf then do nothing. The lists run
// parallel to Players, so a button or item list may be shorter without harm.
GameObject* At(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void Show(const std::vector<Ref<GameObject>>& list, int index, bool on) {
    if (GameObject* go = At(list, index)) go->SetActive(on);
}

NavMeshAgent* AgentOf(const std::vector<Ref<GameObject>>& players, int index) {
    GameObject* p = At(players, index);
    return p ? p->GetComponent<NavMeshAgent>() : nullptr;
}
} // namespace

// Binds each method to a name it can be called by, so a changed string breaks whatever still uses
// the old one.
void CharacterSelection::DeclareOperations(Operations<CharacterSelection>& ops) {
    ops.Add("NextCharacter", &CharacterSelection::NextCharacter);
    ops.Add("PreviousCharacter", &CharacterSelection::PreviousCharacter);
    ops.Add("CharactersManage", &CharacterSelection::CharactersManage);
    ops.Add("WatchVideo", &CharacterSelection::WatchVideo);
    ops.Add("OnReward", &CharacterSelection::OnReward);
    ops.Add("CharacterSelect", &CharacterSelection::CharacterSelect);
    ops.Add("BackScence", &CharacterSelection::BackScence);
    ops.Add("GenericBtnClick", &CharacterSelection::GenericBtnClick);
}

void CharacterSelection::Awake() {
    ClaimInstance(instance, *this);
    RewardRoutes::Set("CharacterSelection", &RewardRoutes::Through<CharacterSelection, &CharacterSelection::OnReward>);
}

// Falls back to 0 without a game manager or when the kept value is out of range: with three
// Players, a kept 5 reads as 0. It is 0 for an empty Players list too, so the result still has to
// go through At or a count check before it is used as an index.
int CharacterSelection::current() const {
    auto* gm = GameManager::instance.get();
    int c = gm ? gm->CharacterSelected : 0;
    return (c >= 0 && c < characterCount()) ? c : 0;
}

// Without Gdata every character reads as locked, so CharacterSelect then refuses to go on.
bool CharacterSelection::IsUnlocked(int index) const {
    if (!Gdata || index < 0 || index >= static_cast<int>(Gdata->CharacterUnlocked.size())) return false;
    return Gdata->CharacterUnlocked[static_cast<size_t>(index)];
}

void CharacterSelection::Start() {
    if (auto* gm = GameManager::instance.get()) {
        gm->CharacterSelectionGA();
        gm->CharacterSelectionStart();
        // A kept value outside the list (the list changed) falls back to the first character.
        if (gm->CharacterSelected != current()) gm->CharacterSelected = current();
    }
    // Open on the game manager's character, so the select button shown always belongs to it.
    const int c = current();
    // Leaves just the agent and item of c on. ShowCharacter relies on this, as it switches off
    // only those of the character it leaves.
    for (int k = 0; k < characterCount(); ++k) {
        if (auto* agent = AgentOf(Players, k)) agent->SetEnabled(k == c);
        Show(items, k, k == c);
    }
    if (characterCount() > 0) CharactersManage(c);
}

void CharacterSelection::Update() {
    MouseMove();
}

// Sets the goal again on each call, so a target that moves is followed. With a stoppingDistance of
// 0.5 the limit is 1.5: at 1.6 away the mouse keeps walking, at 1.5 or nearer it eats.
void CharacterSelection::MouseMove() {
    GameObject* p = At(Players, current());
    if (!p || !target) return;
    auto* agent = p->GetComponent<NavMeshAgent>();
    // Refreshed before the null check, so the field never keeps the agent of a character shown
    // earlier.
    navMeshAgent = Ref<NavMeshAgent>(agent);
    if (!agent) return;
    const Vector3 goal = target->transform().position();
    const float d = Vec3::Distance(p->transform().position(), goal);
    if (d > agent->stoppingDistance + 1.0f) {
        agent->SetDestination(goal);
        Log::Debug("111");
    } else {
        if (auto* anim = p->GetComponent<Animator>()) anim->SetBool("Eating", true);
        Log::Debug("2222");
    }
    Log::Debug(NumberText::Float(d));
}

// With three characters, +1 from 2 gives 3 and wraps to 0, and -1 from 0 gives -1 and wraps to 2.
// An overshoot lands on the end entry whatever its size, so the wrap is even only for steps of
// one.
void CharacterSelection::Browse(int step) {
    if (characterCount() == 0) return;
    int next = current() + step;
    if (next > characterCount() - 1) next = 0;
    if (next < 0) next = characterCount() - 1;
    ShowCharacter(next);
}

void CharacterSelection::ShowCharacter(int next) {
    auto* gm = Required<GameManager>("CharacterSelection::ShowCharacter");
    if (!gm) return;
    // The flag was raised for the mouse now leaving; the next one must not start with it set.
    if (Eating::Instance && Eating::Instance->EatingMouse) Eating::Instance->EatingMouse = false;
    // Read before CharacterSelected is overwritten below: current() follows that field, and
    // afterwards the old agent and item could no longer be found.
    const int old = current();
    if (auto* agent = AgentOf(Players, old)) agent->SetEnabled(false);
    Show(items, old, false);
    gm->CharacterSelected = next;
    CharactersManage(next);
    if (auto* agent = AgentOf(Players, next)) agent->SetEnabled(true);
    Show(items, next, true);
    // Gives the new character its destination at once instead of at the next Update. It has to
    // follow the assignment above, since MouseMove works on current().
    MouseMove();
}

void CharacterSelection::NextCharacter() {
    Browse(+1);
}
void CharacterSelection::PreviousCharacter() {
    Browse(-1);
}

// Switches the player objects and their buttons only. Agents, items and CharacterSelected are left
// to the caller, so calling this alone shows a character without making it the current one.
void CharacterSelection::CharactersManage(int value) {
    // Only the shown character stays active; it is not switched off and on again on the way.
    for (int k = 0; k < characterCount(); ++k) {
        if (k != value) Show(Players, k, false);
        Show(SlectBtn, k, false);
        Show(BuyBtn, k, false);
    }
    Show(Players, value, true);
    if (IsUnlocked(value)) {
        Show(SlectBtn, value, true);
        Show(BuyBtn, value, false);
    } else {
        Show(BuyBtn, value, true);
    }
}

void CharacterSelection::WatchVideo(int value) {
    if (SceneManager::loadPending()) return; // the reward would reach the next screen
    // OnReward takes no argument, so the index waits here until the reward comes; its range is
    // checked there, not here.
    selectedwatchvideocharacter = value;
    if (auto* gm = Required<GameManager>("CharacterSelection::WatchVideo")) gm->RewardedAd();
}

// For a record of size 1 and k = 2, the resize makes three entries and leaves entry 1 locked.
void CharacterSelection::OnReward() {
    const int k = selectedwatchvideocharacter;
    if (!Gdata || k < 0 || k >= characterCount()) return;
    // A record shorter than the list grows to hold the unlock.
    if (static_cast<int>(Gdata->CharacterUnlocked.size()) <= k)
        Gdata->CharacterUnlocked.resize(static_cast<size_t>(k) + 1, false);
    Gdata->CharacterUnlocked[static_cast<size_t>(k)] = true;
    // Stored at once: a phone may kill the app before the player selects.
    if (auto* p = Required<PersistentDataManager>("CharacterSelection::OnReward")) p->SaveGameData();
    // The unlocked character is shown; it becomes the current one too, so its select button selects it.
    if (k != current()) {
        ShowCharacter(k);
    } else {
        // The agent and item are already on for the current character; only its buy button has to
        // give way to the select button.
        CharactersManage(k);
    }
}

void CharacterSelection::CharacterSelect() {
    // A locked character must never be played; a second tap must not save or change scenes again.
    if (!IsUnlocked(current()) || SceneManager::loadPending()) return;
    // The two steps are independent: with no data manager the save is skipped, but the scene
    // change is still asked for.
    if (auto* p = Required<PersistentDataManager>("CharacterSelection::CharacterSelect")) p->SaveGameData();
    if (auto* gm = Required<GameManager>("CharacterSelection::CharacterSelect")) gm->ChangeScene("Level");
}

void CharacterSelection::BackScence() {
    if (SceneManager::loadPending()) return;
    if (auto* gm = Required<GameManager>("CharacterSelection::BackScence")) gm->ChangeScene("MainMenu");
}

void CharacterSelection::GenericBtnClick() {
    if (auto sound = SoundManager::instance(); sound && AudioClipsSource::Instance)
        sound->PlayEffect(AudioClipsSource::Instance->GenericButtonClick);
}
