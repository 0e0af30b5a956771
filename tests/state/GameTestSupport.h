// Shared fixture of the game tests: a clean engine, a fresh preference store in a temp folder, the shared
// assets at their authored values, captured log lines and trace records, and a fixed frame step.
#pragma once

#include "level/GamePlayHandler.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "scenes/GameScenes.h"
#include "sound/AudioManager.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "support/FrameStep.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gametest {

struct TraceRecord {
    std::string kind;
    nlohmann::json fields;
    double time;
    bool loadPending; // a scene change was waiting for the end of the frame when this was written
};

// Collects trace records with the scaled game time at which they were written.
class TraceLog {
public:
    TraceLog() { Install(); }
    // Takes the records again after an engine reset took the sink away.
    void Install() {
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) {
            std::lock_guard lock(mutex_);
            records_.push_back({kind, fields, Time::time(), SceneManager::loadPending()});
        });
    }
    ~TraceLog() { Trace::ClearSink(); }
    std::vector<TraceRecord> Of(const std::string& kind) const {
        std::lock_guard lock(mutex_);
        std::vector<TraceRecord> out;
        for (auto& r : records_)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<TraceRecord> all() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<TraceRecord> records_;
};

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto dir = std::filesystem::temp_directory_path() /
               ("hm-" + tag + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetGameState();
        dir = MakeTempDir("game");
        PlayerPrefs::Open(dir);
        AnalyticsService::Instance().Open(dir, "");
        Log::SetStderr(false);
        log = std::make_unique<LogCapture>();
        trace = std::make_unique<TraceLog>();
    }
    void TearDown() override {
        hm_test::ResetGameState();
        trace.reset();
        log.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Like a process restart for the records: engine and assets fresh, the same store and analytics queue
    // reopened, the trace still collected.
    void Restart() {
        hm_test::ResetGameState();
        PlayerPrefs::Open(dir);
        AnalyticsService::Instance().Open(dir, "");
        trace->Install();
    }
    // The game's own scenes, started in the first loading scene; any other name is then changed to at once and
    // run up to its scene start.
    void StartGameAt(const std::string& sceneName);
    // The real gameplay scene on `level` with `character`, after a boot scene that makes the game manager, run up
    // to its scene start; its handler, null when it made none.
    GamePlayHandler* OpenGamePlay(int level, int character = 0);
    // The same, run past the opening cut-scene: the mouse is out and the level in play.
    GamePlayHandler* OpenGamePlayInPlay(int level, int character = 0);
    // From the game's own main menu to `level` in play, its opening cut-scene skipped.
    void PlayFromMainMenu(int level);
    std::vector<std::string> LogTexts() const { return log->texts(); }
    int LogCount(const std::string& text) const { return log->Count(text); }

    std::filesystem::path dir;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<TraceLog> trace;
};

inline void GameTest::StartGameAt(const std::string& sceneName) {
    RegisterGameScenes();
    SceneManager::LoadFirstScene();
    Frames(1);
    if (sceneName != "FirstLoading") {
        GameManager::instance->ChangeScene(sceneName);
        // The load happens at the end of the first frame, the scene's start in the second.
        Frames(2);
    }
}

inline GamePlayHandler* GameTest::OpenGamePlay(int level, int character) {
    UiInput::Install();
    SceneManager::RegisterScene("Boot", [](Scene&) { GameObject::Create("GameManager").AddComponent<GameManager>(); });
    SceneManager::RegisterScene("GamePlay", BuildGamePlayScene);
    SceneManager::LoadFirstScene();
    Frames(1);
    GameManager::instance->LevelSelected = level;
    GameManager::instance->CharacterSelected = character;
    SceneManager::LoadScene("GamePlay");
    Frames(2);
    return GamePlayHandler::instance.get();
}

inline GamePlayHandler* GameTest::OpenGamePlayInPlay(int level, int character) {
    GamePlayHandler* gp = OpenGamePlay(level, character);
    if (!gp) return nullptr;
    gp->SkipCutCam();
    Frames(2);
    return gp;
}

inline void GameTest::PlayFromMainMenu(int level) {
    StartGameAt("MainMenu");
    GameManager::instance->LevelSelected = level;
    GameManager::instance->ChangeScene("GamePlay");
    Frames(2);
    GamePlayHandler::instance->SkipCutCam();
    Frames(1);
}

} // namespace gametest
