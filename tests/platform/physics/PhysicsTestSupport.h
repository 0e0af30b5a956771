// Shared fixture for the physics tests: a clean engine per test and helpers that build collider objects.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Engine state is global, so it is reset on both sides of a test: before, in case earlier code in
// the same process left objects behind, and after, so that nothing leaks into whatever runs next.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }

    // Size holds full edge lengths, not half extents: {1, 1, 1} at z 4 spans z 3.5 to 4.5. The
    // fields are filled in after AddComponent, when the collider already exists with its defaults.
    static GameObject& Box(const std::string& name, const Vector3& pos, const Vector3& size, bool trigger = false) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = pos;
        auto& c = go.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return go;
    }
    static GameObject& Sphere(const std::string& name, const Vector3& pos, float radius, bool trigger = false) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = pos;
        auto& c = go.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return go;
    }
    // Returns the component rather than the object, unlike the two helpers above; go through
    // gameObject() to add a probe.
    static CharacterController& Controller(const std::string& name, const Vector3& pos, float radius = 0.5f,
                                           float height = 2.0f) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = pos;
        auto& cc = go.AddComponent<CharacterController>();
        cc.radius = radius;
        cc.height = height;
        return cc;
    }
};
