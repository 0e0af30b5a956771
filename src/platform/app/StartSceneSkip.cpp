/*
 * Decides before each frame whether the run is still skipping towards a named scene. An emptied
 * scene name is the sole "done" mark, so once cleared the skip cannot start again.
 */
#include "platform/app/StartSceneSkip.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <cmath>

StartSceneSkip::StartSceneSkip(std::string scene, int fps)
    : scene_(std::move(scene)), step_(1.0f / static_cast<float>(fps)),
      framesLeft_(static_cast<int64_t>(std::ceil(kLimitSeconds * fps))) {}

std::optional<float> StartSceneSkip::FixedStep() {
    if (scene_.empty()) return std::nullopt;
    if (SceneManager::GetActiveScene().name == scene_) {
        scene_.clear();
        return std::nullopt;
    }
    // At 60 fps the limit is 18000 frames: that many calls return the step, and the next one warns
    // and gives up.
    if (framesLeft_-- <= 0) {
        Log::Warning("--start-scene: '" + scene_ + "' was not reached in " +
                     std::to_string(static_cast<int>(kLimitSeconds)) +
                     " s of game time; the window shows the game "
                     "from here");
        scene_.clear();
        return std::nullopt;
    }
    return step_;
}
