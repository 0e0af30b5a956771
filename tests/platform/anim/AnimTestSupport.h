// Shared fixture for animation tests: a clean engine and a trace sink that keeps the `anim` records.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <vector>

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "anim") records.push_back(fields);
        });
    }
    void TearDown() override {
        Trace::ClearSink();
        Engine::ResetForTests();
    }
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Engine::Step(dt);
    }
    std::vector<nlohmann::json> records;
};
