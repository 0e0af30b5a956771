// Shared fixture for UI tests: a clean engine, a 1920x1080 screen, UI routing installed and a canvas to build on.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiInput.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        UiInput::Install();
    }
    void TearDown() override { hm_test::ResetEngineState(); }
    static void Pointer(PointerEvent::Type type, Vector2 p, int id = 0) {
        PointerEvent e;
        e.type = type;
        e.position = p;
        e.id = id;
        Input::QueuePointer(e);
    }
    // A button that counts its clicks in `clicks`.
    static GameObject& CountingButton(GameObject& parent, const std::string& name, const UiRect& rect, int& clicks) {
        GameObject& go = UiBuild::Button(parent, name, name, rect);
        go.GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
        return go;
    }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
