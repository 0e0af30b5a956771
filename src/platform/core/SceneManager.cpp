/*
 * Forwards scene requests to the single World, which holds the builders, the registration order
 * and any pending load. Builders must be registered before a load can find them by name.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    World& w = World::Get();
    // A name enters the order only once, so registering it again swaps the builder but keeps its
    // place, and the first stays first.
    if (!w.builders.count(name)) w.order.push_back(name);
    w.builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    return World::Get().builders.count(name) > 0;
}

std::vector<std::string> SceneManager::SceneNames() {
    return World::Get().order;
}

void SceneManager::ClearRegistry() {
    World::Get().builders.clear();
    World::Get().order.clear();
}

void SceneManager::LoadScene(const std::string& name) {
    World::Get().RequestLoad(name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The World receives the same operation object, so its updates show through the returned
    // pointer.
    op->scene_ = name;
    World::Get().RequestLoad(name, op);
    return op;
}

void SceneManager::LoadFirstScene() {
    World& w = World::Get();
    if (w.order.empty()) {
        Log::Error("No scene registered");
        return;
    }
    w.LoadNow(w.order.front());
}

const Scene& SceneManager::GetActiveScene() {
    return World::Get().activeScene();
}

bool SceneManager::loadPending() {
    return World::Get().loadPending();
}
