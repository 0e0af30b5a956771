// Every closing cut-scene, at its last key, sees where the mouse ended and what it won: projected through the
// cut-scene's camera on a landscape and a portrait screen, each subject lies in front of it, in the middle of
// the width, in the upper middle of the height (well above the bottom banner's band), and no solid or drawn
// round shape (the cave roof, a tree's crown) lies between the camera and it.
#include "level/LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "level/ClosingShot.h"
#include "level/LevelCatalog.h"
#include "platform/core/Camera.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/CaseName.h"

#include <cmath>

using namespace level_test;

namespace {
struct Screen2 {
    int w, h;
};
constexpr Screen2 kScreens[] = {{1280, 720}, {720, 1280}};

// Where a level may end: the mouse's place, and where the enemy it fought lies (none: the level has no enemy
// left to show).
struct Ending {
    Vector3 mouse;
    std::optional<Vector3> enemy;
};

struct EndCase {
    int level;
    std::vector<Ending> endings;
    std::string name;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// The home and the match box are where the records put them; the mouse stands a step short of them, from the
// side it came. Fights end wherever the enemy caught the mouse: the cave's mouth, the garden, the rooms.
std::vector<EndCase> Cases() {
    auto records = LevelCatalog::Load(LevelCatalog::DefaultPath());
    auto place = [&](int n, const char* kind) {
        for (const auto& item : records[static_cast<size_t>(n)].items)
            if (item.kind == kind) return Vector3(item.position.x, 0.44f, item.position.z);
        return Vector3(0.0f);
    };
    std::vector<EndCase> out;
    for (int n : {0, 2, 3, 5, 6}) {
        Vector3 home = place(n, "Home");
        out.push_back({n,
                       {{home + Vector3(0.0f, 0.0f, 1.0f), {}},
                        {home + Vector3(1.0f, 0.0f, 0.5f), {}},
                        {home + Vector3(-1.0f, 0.0f, -0.5f), {}}},
                       ""});
    }
    Vector3 box = place(7, "MatchBox");
    out.push_back({7, {{box + Vector3(0.0f, 0.0f, 1.3f), {}}, {box + Vector3(1.2f, 0.0f, 0.6f), {}}}, ""});
    out.push_back({4,
                   {{Vector3(24.6f, 0.44f, 43.1f), Vector3(22.9f, 0.0f, 43.8f)},
                    {Vector3(24.0f, 0.44f, 40.0f), Vector3(24.0f, 0.0f, 41.8f)},
                    {Vector3(18.0f, 0.44f, 36.0f), Vector3(19.8f, 0.0f, 35.6f)},
                    {Vector3(30.0f, 0.44f, 30.0f), Vector3(28.4f, 0.0f, 31.0f)}},
                   ""});
    // The cat is taken away as it dies: only the mouse is left to show.
    out.push_back({9,
                   {{Vector3(-0.8f, 0.44f, 10.0f), {}},
                    {Vector3(-10.0f, 0.44f, 7.0f), {}},
                    {Vector3(-12.0f, 0.44f, 16.0f), {}},
                    {Vector3(9.0f, 0.44f, 8.0f), {}}},
                   ""});
    for (auto& c : out) c.name = "Level" + std::to_string(c.level);
    return out;
}

// Whether the segment from a to b passes through the round drawn shape (an ellipsoid of the renderer's size).
bool ThroughRoundShape(const MeshRenderer& r, const Vector3& a, const Vector3& b) {
    const Transform& t = r.gameObject().transform();
    Vector3 radii = glm::abs(r.size * t.lossyScale()) * 0.5f;
    if (radii.x <= 0.0f || radii.y <= 0.0f || radii.z <= 0.0f) return false;
    Quaternion inv = glm::inverse(t.rotation());
    Vector3 centre = t.position() + t.rotation() * (r.offset * t.lossyScale());
    Vector3 p = (inv * (a - centre)) / radii, q = (inv * (b - centre)) / radii;
    Vector3 d = q - p;
    float A = glm::dot(d, d), B = 2.0f * glm::dot(p, d), C = glm::dot(p, p) - 1.0f;
    float disc = B * B - 4.0f * A * C;
    if (disc < 0.0f) return false;
    float s = std::sqrt(disc);
    float t0 = (-B - s) / (2.0f * A), t1 = (-B + s) / (2.0f * A);
    return t1 >= 0.0f && t0 <= 1.0f;
}

class ClosingShots : public LevelRigTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override {
        LevelRigTest::SetUp();
        UseAuthoredGamePlay();
    }
    // What stands between the camera and a point: a solid the ray meets short of it, or a drawn round shape.
    static bool Below(const GameObject& go, const GameObject* root) {
        for (const GameObject* p = &go; p && root; p = p->parent())
            if (p == root) return true;
        return false;
    }
    static std::string InTheWay(const Vector3& eye, const Vector3& point, const GameObject* subject) {
        Vector3 d = point - eye;
        float length = glm::length(d);
        RaycastHit hit;
        if (Physics::Raycast(eye, d / length, length - 0.6f, hit)) {
            const GameObject& go = hit.collider->gameObject();
            if (&go != subject) return go.name;
        }
        for (auto& root : SceneManager::GetActiveScene().roots())
            for (auto* r : root->GetComponentsInChildren<MeshRenderer>())
                if (r->mesh == PrimitiveMesh::Sphere && !Below(r->gameObject(), subject) &&
                    ThroughRoundShape(*r, eye, point))
                    return r->gameObject().name;
        return "";
    }
};

TEST_P(ClosingShots, TheLastKeySeesTheMouseAndWhatItWon) {
    const EndCase& c = GetParam();
    for (size_t e = 0; e < c.endings.size(); ++e) {
        const Ending& end = c.endings[e];
        SCOPED_TRACE(::testing::Message() << "ending " << e << " at (" << end.mouse.x << ", " << end.mouse.z << ")");
        Play(c.level);
        for (int i = 0; i < 60 * 12 && !Player().activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(Player().activeSelf());
        Levels& level = Handler().levels[static_cast<size_t>(c.level)];
        ASSERT_TRUE(level.EndCutCam);
        ASSERT_NE(level.EndCutCam->GetComponent<ClosingShot>(), nullptr) << "laid round the mouse";

        Player().transform().SetPosition(end.mouse);
        GameObject* enemy = nullptr;
        if (c.level == 4 && Handler().CaveDoor) {
            // The scorpion came out: the mouse had touched the cave door, which stays open.
            Handler().CaveDoor->transform().localRotation = QuaternionEuler(4.393f, -90.35201f, 89.62701f);
        }
        if (end.enemy) {
            enemy = c.level == 9 ? Handler().Cat.get() : Find("Scorpion");
            ASSERT_NE(enemy, nullptr);
            enemy->SetActive(true);
            if (auto* agent = enemy->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
            enemy->transform().SetPosition(*end.enemy);
            enemy->GetComponent<EnemyController>()->Health = 0.0f;
        }
        // The cat's level ends as the cat is taken away.
        if (c.level == 9 && Handler().Cat) Handler().Cat->SetActive(false);
        Frames(1);
        Handler().StartEndCutCam();
        Frames(1);
        ASSERT_TRUE(level.EndCutCam->activeSelf());
        auto* director = level.EndCutCam->GetComponent<PlayableDirector>();
        ASSERT_NE(director, nullptr);
        ASSERT_FALSE(director->keyframes.empty());
        director->SetTime(director->keyframes.back().time);
        Camera* camera = level.EndCutCam->GetComponentInChildren<Camera>();
        ASSERT_NE(camera, nullptr);
        Vector3 eye = camera->transform().position();

        GameObject* standIn = level.EndCutCam->GetComponent<ClosingShot>()->StandIn.get();
        ASSERT_NE(standIn, nullptr);
        EXPECT_TRUE(standIn->activeInHierarchy()) << "a stand-in shows the hidden mouse";
        std::vector<std::pair<std::string, Vector3>> subjects = {{"mouse", standIn->transform().position()}};
        if (enemy) subjects.push_back({"enemy", enemy->transform().position() + Vector3(0.0f, 0.35f, 0.0f)});
        for (const auto& [who, at] : subjects) {
            for (const Screen2& s : kScreens) {
                Vector3 p = camera->WorldToScreenPoint(at, s.w, s.h);
                SCOPED_TRACE(::testing::Message()
                             << who << " on " << s.w << "x" << s.h << " at (" << p.x << ", " << p.y << ")");
                EXPECT_GT(p.z, 0.5f) << "in front of the camera";
                EXPECT_GE(p.x, 0.15f * static_cast<float>(s.w));
                EXPECT_LE(p.x, 0.85f * static_cast<float>(s.w));
                EXPECT_GE(p.y, 0.4f * static_cast<float>(s.h)) << "above the bottom banner and the lower half";
                EXPECT_LE(p.y, 0.9f * static_cast<float>(s.h));
            }
            EXPECT_EQ(InTheWay(eye, at, who == "enemy" ? enemy : standIn), "") << who << " is hidden";
        }
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClosingCut, ClosingShots, ::testing::ValuesIn(Cases()), hm_test::ByCaseName());

// Every level that has a closing cut-scene lays it round the mouse, so none of them frames a fixed place.
TEST(ClosingCutRecords, EveryClosingCutIsLaidRoundTheMouse) {
    auto records = LevelCatalog::Load(LevelCatalog::DefaultPath());
    int cuts = 0;
    for (size_t n = 0; n < records.size(); ++n) {
        if (!records[n].endCut) continue;
        ++cuts;
        EXPECT_TRUE(records[n].endCut->aroundMouse) << "level " << n;
    }
    EXPECT_EQ(cuts, static_cast<int>(Cases().size())) << "each closing cut-scene has its endings above";
}
} // namespace
