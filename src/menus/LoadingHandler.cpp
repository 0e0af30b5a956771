/*
 * Start only sets things going; the coroutine then polls the background load once a frame and
 * copies its fraction to whichever of the label and the slider the scene has set.
 */
#include "menus/LoadingHandler.h"

#include "menus/NumberText.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tween.h"
#include "state/DisplaySettings.h"
#include "state/GameManager.h"

float LoadingHandler::Fraction(float progress) {
    // A progress of 0.45 gives 0.5, and 0.9 or more gives 1.
    return Mathf::Clamp01(progress / 0.9f);
}

void LoadingHandler::Start() {
    if (Logo && !DisplaySettings::ReducedMotion()) Tweens::ScaleTo(*Logo, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    StartCoroutine(LoadScene());
    if (GameManager::instance) GameManager::instance->LoadingStart();
}

Routine LoadingHandler::LoadScene() {
    co_await WaitForSeconds{4.0f};
    auto load = SceneManager::LoadSceneAsync("GamePlay");
    while (!load->isDone()) {
        float fraction = Fraction(load->progress());
        if (Progress) Progress->text = NumberText::Float(fraction);
        if (slider) slider->SetValue(fraction);
        co_await NextFrame{};
    }
}
