/*
 * Builds two small scenes that lead to each other through buttons: the first holds a probe with
 * its banner, a popup, a locked button and a joystick, the second only the way back. Register ties
 * each builder to the scene name that the buttons pass to LoadScene, so the names must match in
 * both places.
 */
#include "qa/HarnessTestScene.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiBuild.h"
#include "qa/HarnessProbe.h"

namespace {
void BuildFirst(Scene&) {
    GameObject& probeObj = GameObject::Create("Probe");
    auto& probe = probeObj.AddComponent<HarnessProbe>();
    probeObj.AddComponent<Animator>();
    GameObject& banner = GameObject::Create("Banner", &probeObj);
    banner.SetTraced(true);
    // Starts hidden so that HarnessProbe::Update is what reveals it; the object must stay a direct
    // child named "Banner" to be found there.
    banner.SetActive(false);

    GameObject& canvas = UiBuild::Canvas("Canvas");
    // Listeners capture a Ref and test it, since a plain reference to the probe could outlive it.
    Ref<HarnessProbe> p(probe);
    UiBuild::Button(canvas, "PingButton", "Ping", UiRect::Centered({0, 200}, {300, 100}))
        .GetComponent<Button>()
        ->onClick.AddListener([p] {
            if (p) p->Ping();
        });
    UiBuild::Button(canvas, "LockedButton", "Locked", UiRect::Centered({0, 50}, {300, 100}))
        .GetComponent<Button>()
        ->interactable = false;
    GameObject& popup = UiBuild::Panel(canvas, "Popup", UiRect::Fill(100));
    GameObject& openBtn = UiBuild::Button(canvas, "OpenButton", "Open", UiRect::At({0, 0}, {20, 20}, {200, 80}));
    Ref<GameObject> popupRef(popup);
    openBtn.GetComponent<Button>()->onClick.AddListener([popupRef] {
        if (popupRef) popupRef->SetActive(true);
    });
    // Created after the ping, locked and open buttons, so while shown it lies over them.
    popup.SetActive(false);
    // A child of the popup, so it shows and hides together with the panel it closes.
    UiBuild::Button(popup, "CloseButton", "Close", UiRect::At({1, 1}, {-20, -20}, {120, 80}))
        .GetComponent<Button>()
        ->onClick.AddListener([popupRef] {
            if (popupRef) popupRef->SetActive(false);
        });
    UiBuild::Button(canvas, "NextSceneButton", "Next", UiRect::At({1, 0}, {-20, 20}, {200, 80}))
        .GetComponent<Button>()
        ->onClick.AddListener([] { SceneManager::LoadScene("HarnessTest2"); });
    UiBuild::Joystick(canvas, "Joystick", UiRect::At({0, 0}, {150, 150}, {300, 300}));
}

void BuildSecond(Scene&) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Button(canvas, "BackButton", "Back", UiRect::Centered({0, 0}, {300, 100}))
        .GetComponent<Button>()
        ->onClick.AddListener([] { SceneManager::LoadScene("HarnessTest"); });
}
} // namespace

void HarnessTestScene::Register() {
    SceneManager::RegisterScene("HarnessTest", BuildFirst);
    SceneManager::RegisterScene("HarnessTest2", BuildSecond);
}
