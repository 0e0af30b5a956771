// Shared fixture: a clean engine per test and a component that records what it receives.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An inline function's local static is one object for the whole program, so all recorders append
// to the same list and the order between them can be checked.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}

class Recorder : public Component {
    HM_COMPONENT(Recorder)
    std::string label = "r";
    int ticks = 0;
    // Entries read as label, dot, event, for example "r.Ping".
    void Record(const std::string& what) { Events().push_back(label + "." + what); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++ticks;
        // The count goes up first, so the first Update sees 1 and is recorded, while later frames
        // only count and keep the list short.
        if (ticks <= 1) Record("Update");
    }
    void LateUpdate() override {
        if (ticks <= 1) Record("LateUpdate");
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationQuit() override { Record("OnApplicationQuit"); }
    void Ping() { Record("Ping"); }
    void Take(int v) { Record("Take" + std::to_string(v)); }
    static void DeclareOperations(Operations<Recorder>& ops) {
        ops.Add("Ping", &Recorder::Ping);
        ops.Add("Take", &Recorder::Take);
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        // Cleared after the reset, so events recorded during the reset are dropped too.
        Events().clear();
    }
    void TearDown() override { hm_test::ResetEngineState(); }
};
