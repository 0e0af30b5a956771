// Shared fixture for the navigation tests: a clean engine and no mesh per test, and helpers for floors and walls.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <string>

// A box solid as the bake reads one.
inline NavSolid NavSolidBox(Vector3 centre, Vector3 half, Quaternion rotation = Quaternion(1, 0, 0, 0)) {
    NavSolid s;
    s.shape.kind = ShapeKind::Box;
    s.shape.halfExtents = half;
    s.position = centre;
    s.rotation = rotation;
    return s;
}

class NavTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }
    // A box whose top is at `top`, walkable (its sides carve the mesh).
    static GameObject& Block(const std::string& name, Vector3 center, Vector3 size, bool walkable = true) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = center;
        auto& c = go.AddComponent<BoxCollider>();
        c.size = size;
        c.walkable = walkable;
        return go;
    }
    // A floor slab whose top is y = 0.
    static GameObject& Floor(const std::string& name, Vector3 center, float width, float depth) {
        return Block(name, Vector3(center.x, -0.1f, center.z), Vector3(width, 0.2f, depth));
    }
    static NavMeshAgent& Agent(const std::string& name, Vector3 pos) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = pos;
        return go.AddComponent<NavMeshAgent>();
    }
};
