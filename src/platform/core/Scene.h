// A loaded scene: its name and its root objects (which own their children).
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class World;
    friend class GameObject;
    std::vector<std::unique_ptr<GameObject>> roots_;
};
