// Character selection: one mouse shown at a time in a small set, walking to a spot and eating there; browse
// with wrap-around, unlock a locked one by a rewarded video, select an unlocked one and go on to "Level".
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "state/GameData.h"

#include <vector>

class NavMeshAgent;

class CharacterSelection : public Component {
    HM_COMPONENT(CharacterSelection)

public:
    static inline Ref<CharacterSelection> instance;

    std::vector<Ref<GameObject>> items;
    std::vector<Ref<GameObject>> Players;
    std::vector<Ref<GameObject>> CamPosition;
    std::vector<Ref<GameObject>> SlectBtn;
    std::vector<Ref<GameObject>> BuyBtn;
    Ref<GameObject> NextArrow;
    Ref<GameObject> BackArrow;
    Ref<GameObject> BackBtn;
    Ref<GameObject> MousePos;
    int a = 0;
    int i = 0;
    GameData* Gdata = nullptr;
    Ref<GameObject> target;
    Ref<Camera> Cam;
    float lookRadius = 5.0f;
    Ref<NavMeshAgent> navMeshAgent;

    void Awake() override;
    void Start() override;
    void Update() override;

    void NextCharacter();
    void PreviousCharacter();
    void CharactersManage(int value);
    void WatchVideo(int value);
    void OnReward();
    void CharacterSelect();
    void BackScence();
    void GenericBtnClick();

    int selectedWatchVideoForTests() const { return selectedwatchvideocharacter; }
    // Entry `index` of CharacterUnlocked; a missing entry reads as locked.
    bool IsUnlocked(int index) const;

    static void DeclareOperations(Operations<CharacterSelection>& ops);

private:
    void MouseMove();
    void Browse(int step);
    // Makes `index` the current character: its agent walks, its item shows, its button is offered.
    void ShowCharacter(int index);
    int current() const;
    int characterCount() const { return static_cast<int>(Players.size()); }

    int selectedwatchvideocharacter = 0;
};
