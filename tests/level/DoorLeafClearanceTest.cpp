// Door leaves in their open pose pass through nothing: no drawn part of the house, the yard or a level's content
// overlaps the open leaf of the front door, the back door or the swung-open cave door.
#include "state/GameTestSupport.h"

#include "level/GamePlayHandler.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "support/CaseName.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// A drawn part as an oriented box: round shapes count as the box round them, which only errs on the safe side.
struct Box {
    std::string name;
    Vector3 centre;
    std::array<Vector3, 3> axes;
    Vector3 half;
};

Box BoxOf(const MeshRenderer& r, float shrink = 0.0f) {
    const Transform& t = r.gameObject().transform();
    Quaternion q = t.rotation();
    Vector3 scale = t.lossyScale();
    Box b;
    b.name = r.gameObject().name;
    b.centre = t.position() + q * (r.offset * scale);
    b.axes = {q * Vec3::right, q * Vec3::up, q * Vec3::forward};
    b.half = glm::max(Vector3(0.0f), glm::abs(r.size * scale) * 0.5f - Vector3(shrink));
    return b;
}

// Separating axis test of two oriented boxes.
bool Overlap(const Box& a, const Box& b) {
    std::vector<Vector3> axes(a.axes.begin(), a.axes.end());
    axes.insert(axes.end(), b.axes.begin(), b.axes.end());
    for (const Vector3& u : a.axes)
        for (const Vector3& v : b.axes) {
            Vector3 c = glm::cross(u, v);
            if (glm::length(c) > 1e-4f) axes.push_back(glm::normalize(c));
        }
    Vector3 d = b.centre - a.centre;
    for (const Vector3& axis : axes) {
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[i], axis));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[i], axis));
        }
        if (std::fabs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

bool Below(const GameObject& go, const GameObject& root) {
    for (const GameObject* p = &go; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

class DoorLeaves : public gametest::GameTest {};

struct LeafCase {
    int level;
    const char* door; // the door object; its leaf is its drawn part named "Leaf" or "DoorPanel"
    const char* name;
};
class LeafClearance : public DoorLeaves, public ::testing::WithParamInterface<LeafCase> {};

TEST_P(LeafClearance, NothingDrawnPassesThroughTheOpenLeaf) {
    const LeafCase& c = GetParam();
    GamePlayHandler* gp = OpenGamePlay(c.level);
    ASSERT_NE(gp, nullptr);
    GameObject* door = GameObject::Find(c.door);
    ASSERT_NE(door, nullptr) << c.door;
    if (std::string(c.door) == "CaveDoor") {
        // Touched, the cave door swings to its open angles over 2 s; the test takes it there at once.
        ASSERT_TRUE(door->activeInHierarchy()) << "the level shows its cave door";
        door->transform().localRotation = QuaternionEuler(4.393f, -90.35201f, 89.62701f);
    }
    const MeshRenderer* leaf = nullptr;
    for (auto* r : door->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject().name == "Leaf" || r->gameObject().name == "DoorPanel") leaf = r;
    ASSERT_NE(leaf, nullptr);
    // A hair thinner than drawn, so resting on the floor or on the hinge's edge is not passing through.
    Box open = BoxOf(*leaf, 0.03f);
    int checked = 0;
    for (auto& root : SceneManager::GetActiveScene().roots())
        for (auto* r : root->GetComponentsInChildren<MeshRenderer>()) {
            if (Below(r->gameObject(), *door)) continue;
            ++checked;
            EXPECT_FALSE(Overlap(open, BoxOf(*r)))
                << c.door << "'s open leaf passes through " << r->gameObject().name << " (under "
                << (r->gameObject().parent() ? r->gameObject().parent()->name : std::string("-")) << ")";
        }
    EXPECT_GT(checked, 100) << "the house and the yard were there to check";
}

INSTANTIATE_TEST_SUITE_P(Doors, LeafClearance,
                         ::testing::Values(LeafCase{1, "FrontDoor", "FrontDoor"}, LeafCase{1, "BackDoor", "BackDoor"},
                                           LeafCase{4, "CaveDoor", "CaveDoor"}),
                         hm_test::ByCaseName());
} // namespace
