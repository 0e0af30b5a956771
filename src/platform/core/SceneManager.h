// Scenes by name, each made by a builder; loads replace the active scene at the end of the frame.
#pragma once

#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class World;
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // The first registered scene is the one the game opens at launch.
    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();
    static void ClearRegistry();

    // Replaces the scene at the end of the frame, keeping survivors. An unknown name logs an error; a second
    // request while one is pending is ignored with a warning.
    static void LoadScene(const std::string& name);
    // Progress rises over several frames to 0.9, then the new scene replaces the old and it reports done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void LoadFirstScene();
    static const Scene& GetActiveScene();
    static bool loadPending();
};
