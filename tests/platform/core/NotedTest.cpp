// Noted fields and the moved list of transforms: every change is seen, a same-value write is not a change.
#include "CoreTestSupport.h"

#include "platform/core/Noted.h"
#include "platform/core/Transform.h"
#include "support/EngineReset.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Components cannot be written one by one, so no write escapes the listener.
template <class V> constexpr bool kComponentWritable = requires(V v) {
    // If this assignment does not compile, the constant becomes false instead of stopping the
    // build, so the checks below can assert that it is refused.
    v.x = 1.0f;
};
static_assert(!kComponentWritable<NotedVector3<SettingsChanged>>);
static_assert(!kComponentWritable<NotedQuaternion<SettingsChanged>>);
static_assert(!kComponentWritable<NotedVector2<SettingsChanged>>);
// Shows that the probe can succeed; without it, a probe that is false for every type would pass
// the checks above.
static_assert(kComponentWritable<Vector3>);

bool OnMovedList(Transform& t) {
    std::vector<Transform*> moved;
    // Taking the list also empties it, so a test can ask only once about a given write.
    Transform::TakeMoved(moved);
    return std::find(moved.begin(), moved.end(), &t) != moved.end();
}
} // namespace

class NotedTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }
};

TEST_F(NotedTest, EveryKindOfTransformWriteIsOnTheMovedList) {
    struct Case {
        const char* what;
        std::function<void(Transform&)> write;
        bool moved;
    };
    const Case cases[] = {
        {"position =",
         [](Transform& t) {
             t.localPosition = {1, 2, 3};
         },
         true},
        {"position +=", [](Transform& t) { t.localPosition += Vector3(0, 1, 0); }, true},
        {"position *= 2", [](Transform& t) { t.localPosition *= 2.0f; }, true},
        {"SetPosition",
         [](Transform& t) {
             t.SetPosition({0, 0, 9});
         },
         true},
        {"Translate",
         [](Transform& t) {
             t.Translate({0, 0, 1});
         },
         true},
        {"rotation =",
         [](Transform& t) {
             t.localRotation = QuaternionEuler({0, 30, 0});
         },
         true},
        {"Rotate",
         [](Transform& t) {
             t.Rotate({0, 10, 0});
         },
         true},
        {"LookAt", [](Transform& t) { t.LookAt(Vector3(5, 0, 5)); }, true},
        {"scale =", [](Transform& t) { t.localScale = Vector3(2.0f); }, true},
        {"SetParent", [](Transform& t) { t.gameObject().SetParent(&GameObject::Create("NewParent"), false); }, true},
        {"same position", [](Transform& t) { t.localPosition = Vector3(1.0f); }, false},
        {"same scale", [](Transform& t) { t.localScale = Vector3(1.0f); }, false},
        {"a read", [](Transform& t) { (void)(t.localPosition + t.localScale * t.localPosition.x); }, false},
        {"a copy written",
         [](Transform& t) {
             // The copy is a value of its own: writing it must change the copy and leave the
             // transform it came from off the list.
             auto copy = t.localPosition;
             copy = Vector3(4.0f);
             EXPECT_FLOAT_EQ(copy.x, 4.0f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        GameObject& go = GameObject::Create("Thing");
        // Gives the position a known value of 1, so that the "same position" case really writes an
        // equal value. The scale case relies on a new transform's scale being 1 already.
        go.transform().localPosition = Vector3(1.0f);
        std::vector<Transform*> drained;
        // Discards the entries made by creation and by the starting position; otherwise the cases
        // that expect no move would fail.
        Transform::TakeMoved(drained);
        c.write(go.transform());
        EXPECT_EQ(OnMovedList(go.transform()), c.moved);
    }
}

TEST_F(NotedTest, ATransformIsListedOnceAndLeavesTheListWhenDestroyed) {
    std::vector<Transform*> moved;
    Transform::TakeMoved(moved);
    auto a = std::make_unique<Transform>(nullptr);
    Transform b(nullptr);
    auto c = std::make_unique<Transform>(nullptr);
    a->localPosition = {1, 0, 0};
    b.localPosition = {1, 0, 0};
    c->localPosition = {1, 0, 0};
    // A second write to a transform already on the list, through another field. It must not add a
    // second entry that could outlive the object.
    a->localScale = Vector3(3.0f);
    // The first and the last on the list go: the one left must still be found.
    a.reset();
    c.reset();
    Transform::TakeMoved(moved);
    // A pointer left behind by either destroyed transform, or a repeated entry, would make the
    // size larger than one.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], &b);
    Transform::TakeMoved(moved);
    EXPECT_TRUE(moved.empty()) << "taking starts a new list";
}

TEST_F(NotedTest, SettingsCountChangesOnlyWhenAValueChanges) {
    Noted<float> radius{0.5f};
    NotedVector3<SettingsChanged> size{Vector3(1.0f)};
    // The count is shared by all values that report to SettingsChanged, so the test compares with
    // a starting value and not with zero.
    uint64_t before = SettingsChanged::count();
    radius = 0.5f;
    size = Vector3(1.0f);
    EXPECT_EQ(SettingsChanged::count(), before);
    radius = 0.75f;
    EXPECT_EQ(SettingsChanged::count(), before + 1);
    size += Vector3(1.0f);
    // Adding to all three components is one write and raises the count by one, not by three.
    EXPECT_EQ(SettingsChanged::count(), before + 2);
    EXPECT_FLOAT_EQ(size.y, 2.0f);
    EXPECT_FLOAT_EQ(radius * 2.0f, 1.5f);
}
