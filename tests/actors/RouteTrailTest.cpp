// The trail's dots as the camera sees them: near ones at their own size; far and low ones with a rim widened to
// stay some pixels wide on screen both across and along the view, never so long that dots run together, and no dot
// at all where not even that could be drawn.
#include "actors/RouteTrail.h"

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class RouteTrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetGameState();
        trail = &GameObject::Create("RouteTrail").AddComponent<RouteTrail>();
    }
    void TearDown() override { hm_test::ResetGameState(); }
    RouteTrail* trail = nullptr;
};
} // namespace

TEST_F(RouteTrailTest, RimsStayAtLeastTheirLeastWidthOnScreen) {
    struct Case {
        const char* name;
        float pixelsPerMetre, lowness;
    } cases[] = {
        {"near, seen from above", 200.0f, 0.7f}, {"mid, seen low", 40.0f, 0.15f}, {"far, seen low", 20.0f, 0.12f},
        {"far, seen from above", 8.0f, 0.9f},    {"grazing", 60.0f, 0.05f},
    };
    const float longest = trail->step * 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteTrail::DotSize s = trail->SizeSeenAt(c.pixelsPerMetre, c.lowness);
        ASSERT_GT(s.rimAcross, 0.0f);
        EXPECT_LE(s.rimAlong, longest + 1e-5f) << "the next dot starts a step on";
        EXPECT_LE(s.rimAcross, longest + 1e-5f);
        // Each side of the rim on screen, across and along (squashed by the lowness).
        const float across = (s.rimAcross - s.coreAcross) * 0.5f * c.pixelsPerMetre;
        const float along = (s.rimAlong - s.coreAlong) * 0.5f * c.pixelsPerMetre * c.lowness;
        if (s.coreAcross > 0.0f) {
            EXPECT_GE(across, trail->minRimPixels - 1e-3f);
        }
        if (s.coreAlong > 0.0f) {
            EXPECT_GE(along, trail->minRimPixels - 1e-3f);
        }
        EXPECT_LE(s.coreAcross, 0.3f + 1e-6f) << "the bright core never grows";
    }
}

TEST_F(RouteTrailTest, NearDotsKeepTheirOwnSize) {
    RouteTrail::DotSize s = trail->SizeSeenAt(200.0f, 0.7f);
    EXPECT_FLOAT_EQ(s.rimAcross, 0.46f);
    EXPECT_FLOAT_EQ(s.rimAlong, 0.46f);
    EXPECT_FLOAT_EQ(s.coreAcross, 0.3f);
    EXPECT_FLOAT_EQ(s.coreAlong, 0.3f);
}

TEST_F(RouteTrailTest, AFarDotIsItsDarkRimAloneAndASpeckIsNotDrawn) {
    // Too low for a rim above and below the core within its longest size: the core goes.
    RouteTrail::DotSize far = trail->SizeSeenAt(30.0f, 0.1f);
    EXPECT_GT(far.rimAlong, 0.0f);
    EXPECT_EQ(far.coreAlong, 0.0f);
    // Not even a pixel and a half high at its longest.
    RouteTrail::DotSize speck = trail->SizeSeenAt(5.0f, 0.05f);
    EXPECT_EQ(speck.rimAcross, 0.0f);
    EXPECT_EQ(speck.rimAlong, 0.0f);
    EXPECT_EQ(speck.coreAcross, 0.0f);
}

TEST_F(RouteTrailTest, FittedDotsTurnTheirLengthAlongTheView) {
    trail->Show({Vector3(0.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 10.0f)});
    ASSERT_GT(trail->shown(), 3);
    const Vector3 eye(-4.0f, 3.0f, 0.0f);
    // A narrow view: 600 pixels per metre a metre away.
    trail->FitTo(eye, 600.0f);
    for (int i = 0; i < trail->shown(); ++i) {
        const RouteTrail::Dot& d = trail->dots()[static_cast<size_t>(i)];
        const Vector3 at = d.object->transform().position();
        Vector3 view = at - eye;
        view.y = 0.0f;
        // The dot's own z axis lies along the flat view to it.
        const Vector3 z = d.object->transform().rotation() * Vector3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(glm::dot(glm::normalize(view), z), 1.0f, 1e-4f) << "dot " << i;
        const float distance = glm::length(at - eye);
        RouteTrail::DotSize s = trail->SizeSeenAt(600.0f / distance, (eye.y - at.y) / distance);
        EXPECT_FLOAT_EQ(d.rim->size.x, s.rimAcross);
        EXPECT_FLOAT_EQ(d.rim->size.z, s.rimAlong);
        EXPECT_FLOAT_EQ(d.core->size.z, s.coreAlong);
    }
}

// Each frame fits the dots to the main camera; a still camera over still dots is not refitted, but a camera that
// moves, or dots laid again, are.
TEST_F(RouteTrailTest, TheFrameRefitsOnlyWhenTheViewOrTheDotsChange) {
    GameObject& camObject = GameObject::Create("Main Camera");
    camObject.AddComponent<Camera>();
    camObject.transform().SetPosition(Vector3(-4.0f, 3.0f, 0.0f));
    trail->Show({Vector3(0.0f, 0.0f, 0.0f), Vector3(30.0f, 0.0f, 30.0f)});
    ASSERT_GT(trail->shown(), 10);
    const auto farRim = [&] { return trail->dots()[0].rim->size; };
    trail->LateUpdate();
    const Vector3 first = farRim();
    // Nothing changed: what the frame wrote stays, even over a size set by hand.
    trail->dots()[0].rim->size = Vector3(9.0f);
    trail->LateUpdate();
    EXPECT_EQ(farRim(), Vector3(9.0f));
    // The camera steps back: the far dot is fitted again, and its rim is not what it was.
    camObject.transform().SetPosition(Vector3(-40.0f, 3.0f, -40.0f));
    trail->LateUpdate();
    EXPECT_NE(farRim(), Vector3(9.0f));
    EXPECT_NE(farRim(), first);
    // Laid again under a still camera: fitted again.
    trail->dots()[0].rim->size = Vector3(9.0f);
    trail->Show({Vector3(0.0f, 0.0f, 0.0f), Vector3(30.0f, 0.0f, 30.0f)});
    trail->LateUpdate();
    EXPECT_NE(farRim(), Vector3(9.0f));
}
