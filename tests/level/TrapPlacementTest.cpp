// The traps of every level that has them warn before they kill: each lies clear of the walk line through every
// door opening, leaves a lane beside it to walk by, and its model is large, raised and of a colour that stands
// out against the floor it lies on.
#include "state/GameTestSupport.h"

#include "level/GamePlayHandler.h"
#include "level/LevelCatalog.h"
#include "platform/core/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "scenes/GamePlayHouse.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kClearOfWalkLines = 1.5f; // from the trap's drawn edge to any door's walk line
constexpr float kLane = 1.5f;             // free floor beside at least one side of a trap
constexpr float kMinContrast = 2.2f;      // luminance contrast ratio of a large part against the floor

// A trap as the scene built it: its place and turn, and the half extents of its drawn footprint.
struct TrapSeen {
    std::string name;
    Vector3 centre;
    Quaternion rotation;
    Vector2 half; // x and z
};

// The footprint of every drawn part, in the trap's own frame.
Vector2 DrawnHalfExtents(const GameObject& trap) {
    Vector2 half(0.0f);
    Quaternion inv = glm::inverse(trap.transform().rotation());
    for (auto* r : trap.GetComponentsInChildren<MeshRenderer>()) {
        const Transform& t = r->gameObject().transform();
        for (int c = 0; c < 8; ++c) {
            Vector3 corner((c & 1 ? 0.5f : -0.5f) * r->size.x, (c & 2 ? 0.5f : -0.5f) * r->size.y,
                           (c & 4 ? 0.5f : -0.5f) * r->size.z);
            Vector3 local = inv * (t.position() + t.rotation() * (r->offset + corner) - trap.transform().position());
            half.x = std::max(half.x, std::fabs(local.x));
            half.y = std::max(half.y, std::fabs(local.z));
        }
    }
    return half;
}

float DistanceToFootprint(const TrapSeen& t, const Vector3& p) {
    Vector3 local = glm::inverse(t.rotation) * (p - t.centre);
    float dx = std::max(0.0f, std::fabs(local.x) - t.half.x);
    float dz = std::max(0.0f, std::fabs(local.z) - t.half.y);
    return std::sqrt(dx * dx + dz * dz);
}

float DistanceToLine(const TrapSeen& t, const WalkLine& line) {
    float best = 1e9f;
    Vector3 d = line.to - line.from;
    int steps = static_cast<int>(glm::length(d) / 0.02f) + 1;
    for (int i = 0; i <= steps; ++i)
        best = std::min(best, DistanceToFootprint(t, line.from + d * (static_cast<float>(i) / steps)));
    return best;
}

float Luminance(Vector4 c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Vector4 a, Vector4 b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class Traps : public gametest::GameTest {
protected:
    // The levels whose records put traps out.
    static std::vector<int> TrapLevels() {
        std::vector<int> out;
        auto records = LevelCatalog::Load(LevelCatalog::DefaultPath());
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].HaveMouseTraps) out.push_back(static_cast<int>(i));
        return out;
    }
    std::vector<TrapSeen> Seen() const {
        std::vector<TrapSeen> out;
        for (auto& trap : gp->MouseTraps->children()) {
            if (!trap->activeInHierarchy()) continue;
            out.push_back(
                {trap->name, trap->transform().position(), trap->transform().rotation(), DrawnHalfExtents(*trap)});
        }
        return out;
    }
    GamePlayHandler* gp = nullptr;
};

TEST_F(Traps, EveryTrapLiesClearOfEveryDoorsWalkLine) {
    std::vector<int> levels = TrapLevels();
    ASSERT_FALSE(levels.empty());
    for (int n : levels) {
        gp = OpenGamePlay(n);
        ASSERT_NE(gp, nullptr);
        ASSERT_TRUE(gp->MouseTraps->activeInHierarchy()) << n;
        std::vector<TrapSeen> traps = Seen();
        ASSERT_FALSE(traps.empty()) << n;
        // The walk lines are the house's; building it once more here only reads them out.
        std::vector<WalkLine> lines = BuildHouse().walkLines;
        ASSERT_GE(lines.size(), 7u) << "two outer doors, four hallway doorways, the kitchen's and the cave's";
        for (const TrapSeen& t : traps)
            for (const WalkLine& line : lines)
                EXPECT_GE(DistanceToLine(t, line), kClearOfWalkLines)
                    << "level " << n << " " << t.name << " at (" << t.centre.x << ", " << t.centre.z
                    << ") by the walk line (" << line.from.x << ", " << line.from.z << ")-(" << line.to.x << ", "
                    << line.to.z << ")";
        Restart();
    }
}

// A player running to an item overshoots it by a step or two: no trap lies just past an item of its level.
TEST_F(Traps, NoTrapLiesBesideAnItemOfItsLevel) {
    constexpr float kClearOfItems = 2.5f; // from the trap's drawn edge to the item's middle: a stride or two
    for (int n : TrapLevels()) {
        gp = OpenGamePlay(n);
        ASSERT_NE(gp, nullptr);
        const std::vector<TrapSeen> traps = Seen();
        int items = 0;
        for (const auto& item : gp->currentLevel()->Pickables) {
            if (!item) continue;
            ++items;
            for (const TrapSeen& t : traps) {
                Vector3 at = item->transform().position();
                EXPECT_GE(DistanceToFootprint(t, Vector3(at.x, t.centre.y, at.z)), kClearOfItems)
                    << "level " << n << " " << t.name << " at (" << t.centre.x << ", " << t.centre.z << ") beside "
                    << item->name << " at (" << at.x << ", " << at.z << ")";
            }
        }
        if (n == 1) {
            EXPECT_GT(items, 0) << "the check saw the level's items";
        }
        Restart();
    }
}

// Along at least one side of every trap, rays at the mouse's height find no wall or furniture within a lane's
// width: a route can pass it by.
TEST_F(Traps, EachTrapLeavesALaneBesideItToWalkBy) {
    for (int n : TrapLevels()) {
        gp = OpenGamePlay(n);
        ASSERT_NE(gp, nullptr);
        for (const TrapSeen& t : Seen()) {
            bool someSideFree = false;
            for (int side = 0; side < 4 && !someSideFree; ++side) {
                Vector3 out = side == 0   ? Vec3::right
                              : side == 1 ? -Vec3::right
                              : side == 2 ? Vec3::forward
                                          : -Vec3::forward;
                Vector3 along = Vector3(out.z, 0.0f, out.x);
                float reach = side < 2 ? t.half.x : t.half.y;
                float length = side < 2 ? t.half.y : t.half.x;
                bool free = true;
                for (float s : {-1.0f, 0.0f, 1.0f}) {
                    Vector3 from = t.centre + t.rotation * (out * (reach + 0.01f) + along * (s * length)) +
                                   Vector3(0.0f, 0.35f, 0.0f);
                    if (Physics::Raycast(from, t.rotation * out, kLane)) free = false;
                }
                someSideFree = free;
            }
            EXPECT_TRUE(someSideFree) << "level " << n << " " << t.name << " at (" << t.centre.x << ", " << t.centre.z
                                      << ") is boxed in";
        }
        Restart();
    }
}

// What "warns" is held to: the drawn footprint at least 1.5 by 0.9 m, a part raised at least 0.3 m above the
// floor, and a large part (0.3 m² or more seen from above) whose luminance contrast against the floor under the
// trap is at least 2.2:1.
TEST_F(Traps, EachTrapIsLargeRaisedAndStandsOutAgainstItsFloor) {
    for (int n : TrapLevels()) {
        gp = OpenGamePlay(n);
        ASSERT_NE(gp, nullptr);
        for (auto& trap : gp->MouseTraps->children()) {
            SCOPED_TRACE(::testing::Message() << "level " << n << " " << trap->name);
            Vector3 at = trap->transform().position();
            RaycastHit floor;
            ASSERT_TRUE(Physics::Raycast(at + Vector3(0.0f, 3.0f, 0.0f), Vec3::down, 4.0f, floor));
            EXPECT_LT(floor.point.y, 0.15f) << "nothing above the trap hides it";
            auto* floorLook = floor.collider->gameObject().GetComponent<MeshRenderer>();
            ASSERT_NE(floorLook, nullptr) << floor.collider->gameObject().name;
            Vector2 half = DrawnHalfExtents(*trap);
            EXPECT_GE(half.x * 2.0f, 1.5f);
            EXPECT_GE(half.y * 2.0f, 0.9f);
            float top = 0.0f, best = 0.0f;
            for (auto* r : trap->GetComponentsInChildren<MeshRenderer>()) {
                const Transform& t = r->gameObject().transform();
                for (int c = 0; c < 8; ++c) {
                    Vector3 corner((c & 1 ? 0.5f : -0.5f) * r->size.x, (c & 2 ? 0.5f : -0.5f) * r->size.y,
                                   (c & 4 ? 0.5f : -0.5f) * r->size.z);
                    top = std::max(top, (t.position() + t.rotation() * (r->offset + corner)).y - floor.point.y);
                }
                if (r->size.x * r->size.z >= 0.3f)
                    best = std::max(best, Contrast(r->material.color, floorLook->material.color));
            }
            EXPECT_GE(top, 0.3f) << "its bar stands up";
            EXPECT_GE(best, kMinContrast) << "against " << floorLook->gameObject().name;
        }
        Restart();
    }
}
} // namespace
