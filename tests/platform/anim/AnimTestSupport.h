// Shared fixture for animation tests: a clean engine and a trace sink that keeps the `anim` records.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <vector>

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "anim") records.push_back(fields);
        });
    }
    void TearDown() override { hm_test::ResetEngineState(); }
    std::vector<nlohmann::json> records;
};
