// A level file of a test's own making: the shipped level records, changed or added to, as the levels file of a
// temporary asset folder that the game reads while the object lives.
#pragma once

#include "level/LevelCatalog.h"
#include "platform/core/Application.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace hm_test {

class TempLevelFile {
public:
    // The shipped file's document ({"levels": [...]}).
    static nlohmann::json Shipped() {
        std::ifstream in(LevelCatalog::DefaultPath());
        return nlohmann::json::parse(in);
    }

    explicit TempLevelFile(const nlohmann::json& doc) : previous_(Application::assetPath()) {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("hm-levels-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "levels");
        std::ofstream(dir_ / "levels" / "levels.json") << doc.dump(2);
        Application::SetAssetPath(dir_.string());
    }
    ~TempLevelFile() {
        Application::SetAssetPath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempLevelFile(const TempLevelFile&) = delete;
    TempLevelFile& operator=(const TempLevelFile&) = delete;

private:
    std::string previous_;
    std::filesystem::path dir_;
};

} // namespace hm_test
