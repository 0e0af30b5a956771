// Shared helpers for app tests: a unique temp folder, a trace capture, and a clean engine per test.
#pragma once

#include "platform/app/ScriptCommands.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/UiInput.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Makes a new folder under the system's temp directory; the caller removes it. The process id
// separates test programs running at the same time, and the counter separates two calls that read
// the same clock tick.
inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto dir = std::filesystem::temp_directory_path() / ("hm-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// The ad networks the `ads` lines of these tests name, registered as a game registers its own.
inline void RegisterTestAdNetworks() {
    AdNetworks::Register("first", {"UltraHigh", "SuperHigh", "SimpleHigh", "SuperMed", "SimpleMed", "SimpleLow"});
    AdNetworks::Register("second");
}

// A file that cannot be opened yields an empty string, so a caller that must tell missing from
// empty has to check for existence itself.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces what the file held. The parent folder must already exist, since a failed open is not
// reported; the stream is flushed and closed on return.
inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p);
    out << text;
}

struct Record {
    std::string kind;
    nlohmann::json fields;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        // The sink captures this fixture, so it must not be called once the fixture is gone.
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) {
            records.push_back({kind, fields});
        });
    }
    void TearDown() override { hm_test::ResetEngineState(); }
    // Returns copies in the order they arrived, which stay valid while more records are added.
    std::vector<Record> Of(const std::string& kind) const {
        std::vector<Record> out;
        for (auto& r : records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<Record> records;
};
