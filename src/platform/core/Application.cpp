/*
 * Keeps application-wide settings and flags in one AppState held by EngineContext, which the
 * static methods reach through app(). Quit just raises a flag for whoever polls quitRequested;
 * quitting is a separate flag set through SetQuitting, and ClearQuit lowers both. Foreground and
 * background changes go through SetAppState, which tells Engine first and then the registered
 * listeners.
 */
#include "platform/core/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {
struct AppState {
    bool quitRequested = false;
    bool quitting = false;
    bool background = false;
    bool headless = false;
    std::string dataPath = ".";
    std::string assetPath = "assets";
    std::function<void(const std::string&)> opener;
    std::map<std::string, std::string> options;
    std::vector<std::pair<int, std::function<void(bool)>>> listeners;
    int nextId = 1;
};
AppState& app() {
    return EngineContext::Value<AppState>();
}
} // namespace

void Application::Quit() {
    app().quitRequested = true;
}
bool Application::quitRequested() {
    return app().quitRequested;
}
bool Application::isQuitting() {
    return app().quitting;
}
void Application::SetQuitting(bool q) {
    app().quitting = q;
}
void Application::ClearQuit() {
    app().quitRequested = false;
    app().quitting = false;
}

void Application::OpenURL(const std::string& url) {
    if (app().opener) {
        app().opener(url);
    } else {
        Log::Warning("OpenURL: no URL opener installed; ignored");
    }
}

// An empty function takes the opener away again: OpenURL then logs a warning and does nothing
// else.
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    app().opener = std::move(opener);
}

const std::string& Application::dataPath() {
    return app().dataPath;
}
void Application::SetDataPath(std::string path) {
    app().dataPath = std::move(path);
}
const std::string& Application::assetPath() {
    return app().assetPath;
}
void Application::SetAssetPath(std::string path) {
    app().assetPath = std::move(path);
}
bool Application::isHeadless() {
    return app().headless;
}
void Application::SetHeadless(bool headless) {
    app().headless = headless;
}

int Application::AddAppStateListener(std::function<void(bool background)> listener) {
    // Ids count up from 1 and are not handed out again, so removing with an old id cannot hit a
    // later listener.
    int id = app().nextId++;
    app().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemoveAppStateListener(int id) {
    auto& l = app().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

void Application::SetAppState(bool background) {
    // Listeners hear of changes, not repeats. The state starts as foreground, so a first report of
    // false sends nothing.
    if (app().background == background) return;
    app().background = background;
    Engine::SendApplicationPause(background);
    // A listener may add or remove listeners while it runs, which would invalidate a loop over the
    // live list. Such changes count from the next report on: one removed during this round is
    // still called in it.
    auto copy = app().listeners;
    for (auto& [id, fn] : copy) {
        try {
            fn(background);
        } catch (const std::exception& e) {
            Log::Error(std::string("app-state listener failed: ") + e.what());
        } catch (...) {
            Log::Error("app-state listener failed");
        }
    }
}

bool Application::inBackground() {
    return app().background;
}

std::string Application::option(const std::string& name) {
    auto it = app().options.find(name);
    // An option set to an empty value reads the same as one never set.
    return it == app().options.end() ? std::string() : it->second;
}

void Application::SetOption(const std::string& name, const std::string& value) {
    app().options[name] = value;
}
