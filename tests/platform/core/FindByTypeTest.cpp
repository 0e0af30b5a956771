// Look-ups by component type (FindObjectsOfType, ForEachActiveComponent) follow every change to the set of
// components, though they keep a list per type between changes.
#include "CoreTestSupport.h"

namespace {
// Finds components by type after each kind of change and compares the ids in the order they come
// back. Marker carries an id to tell instances apart, and SpecialMarker derives from it to show
// that a search by base type finds derived ones. The tests use the fixture's engine and change
// objects between and during searches, so a list kept from an earlier search must not show
// through.
class Marker : public Component {
    HM_COMPONENT(Marker)
    int id = 0;
};
class SpecialMarker : public Marker {
    HM_COMPONENT(SpecialMarker)
};

std::vector<int> Ids(const std::vector<Marker*>& list) {
    std::vector<int> out;
    for (auto* m : list) out.push_back(m->id);
    return out;
}

Marker& Add(GameObject& go, int id) {
    auto& m = go.AddComponent<Marker>();
    m.id = id;
    return m;
}
} // namespace

TEST_F(EngineTest, FindObjectsOfTypeFollowsAddsRemovesAndActivation) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    Add(a, 1);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), std::vector<int>({1}));
    Add(b, 2);
    b.AddComponent<SpecialMarker>().id = 3;
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), std::vector<int>({1, 2, 3})) << "derived types count, in order";
    EXPECT_EQ(FindObjectsOfType<SpecialMarker>().size(), 1u);
    b.SetActive(false);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), std::vector<int>({1}));
    // Passing true also lists components on inactive objects, so 2 and 3 are back although b is
    // still off.
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>(true)), std::vector<int>({1, 2, 3}));
    b.SetActive(true);
    a.GetComponent<Marker>()->SetEnabled(false);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), std::vector<int>({2, 3}));
    Destroy(b);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>(true)), std::vector<int>({1})) << "a destroyed object is gone at once";
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>(true)), std::vector<int>({1}));
    Engine::Reset();
    EXPECT_TRUE(FindObjectsOfType<Marker>(true).empty()) << "nothing survives a reset";
    GameObject& c = GameObject::Create("C");
    Add(c, 4);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), std::vector<int>({4}));
}

TEST_F(EngineTest, ForEachActiveComponentSurvivesChangesMadeByItsCallback) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    Add(a, 1);
    Add(b, 2);
    Add(b, 3);
    std::vector<int> seen;
    Engine::ForEachActiveComponent<Marker>([&](Marker& m) {
        seen.push_back(m.id);
        // Adding one mid-walk: the walk goes on over the list it started with.
        if (m.id == 1) Add(a, 10);
        // Disabling one that is still to come: it is skipped.
        if (m.id == 2) b.GetComponents<Marker>()[1]->SetEnabled(false);
    });
    // The walk starts over 1, 2 and 3. The 10 added during it is not visited, and 3 is disabled
    // before its turn.
    EXPECT_EQ(seen, std::vector<int>({1, 2}));
    seen.clear();
    Engine::ForEachActiveComponent<Marker>([&](Marker& m) { seen.push_back(m.id); });
    // Order follows when components were added, not their object: 10 sits on a yet comes after b's
    // 2. The 3 is still disabled.
    EXPECT_EQ(seen, std::vector<int>({1, 2, 10}));
}
