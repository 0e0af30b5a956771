/*
 * Each Update first checks that the focused button is still a candidate, then turns stick and
 * d-pad input into one step, and finally handles the A button. Candidates are rebuilt from the
 * live scene on each request instead of being cached, so panels opening or closing need no
 * notification. Every focus change ends in PlaceRing, which makes the ring object match focused_.
 */
#include "platform/ui/FocusNavigator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>

namespace {
// Buttons whose tops lie this close (screen pixels) read as one row.
constexpr float kRowTolerance = 24.0f;
constexpr float kFlick = 0.5f;
constexpr float kRingWidth = 6.0f;
const Vector4 kRingColor{1.0f, 0.85f, 0.2f, 1.0f};

// Raycasts at the button's centre and climbs from the topmost hit to the nearest Button. A label
// or icon inside the button therefore still counts as the button, while a panel drawn over it or
// another button nested at its centre does not.
bool Reachable(Button& b) {
    Image* graphic = b.graphic();
    if (!b.interactable || !graphic || !graphic->isVisible()) return false;
    auto* rt = b.GetComponent<RectTransform>();
    if (!rt) return false;
    Graphic* hit = UiInput::RaycastTop(rt->ScreenRect().center());
    for (GameObject* go = hit ? &hit->gameObject() : nullptr; go; go = go->parent())
        if (auto* found = go->GetComponent<Button>()) return found == &b;
    return false;
}

GameObject& MakeRing(GameObject& button) {
    GameObject& ring = UiBuild::Rect(button, "FocusRing", UiRect::Fill(-kRingWidth * 1.5f));
    ring.SetTraced(false);
    struct Edge {
        const char* name;
        Vector2 anchorMin, anchorMax, size;
    };
    const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0, kRingWidth}},
                          {"Bottom", {0, 0}, {1, 0}, {0, kRingWidth}},
                          {"Left", {0, 0}, {0, 1}, {kRingWidth, 0}},
                          {"Right", {1, 0}, {1, 1}, {kRingWidth, 0}}};
    for (const Edge& e : edges) {
        UiRect r;
        r.anchorMin = e.anchorMin;
        r.anchorMax = e.anchorMax;
        // The pivot is the midpoint of the anchors, so each bar sits against its own edge: Top,
        // anchored (0,1) to (1,1), gets pivot (0.5, 1).
        r.pivot = Vector2((e.anchorMin.x + e.anchorMax.x) * 0.5f, (e.anchorMin.y + e.anchorMax.y) * 0.5f);
        r.size = e.size;
        GameObject& bar = UiBuild::Image(ring, std::string("FocusRing") + e.name, r, "", kRingColor);
        bar.GetComponent<Image>()->raycastTarget = false;
        bar.SetTraced(false);
    }
    return ring;
}
} // namespace

std::vector<Button*> FocusNavigator::Candidates() {
    std::vector<Button*> out;
    // With input blocked or no usable EventSystem a tap would reach nothing, so the controller
    // gets no candidates either.
    if (UiInput::blocked() || !EventSystem::current()) return out;
    Engine::ForEachActiveComponent<Button>([&](Button& b) {
        if (Reachable(b)) out.push_back(&b);
    });
    // Screen y grows upwards, so yMax is the top edge and larger values come first.
    auto top = [](Button* b) { return b->GetComponent<RectTransform>()->ScreenRect().yMax(); };
    auto left = [](Button* b) { return b->GetComponent<RectTransform>()->ScreenRect().x; };
    std::stable_sort(out.begin(), out.end(), [&](Button* a, Button* b) {
        float ta = top(a), tb = top(b);
        if (std::fabs(ta - tb) > kRowTolerance) return ta > tb;
        return left(a) < left(b);
    });
    return out;
}

void FocusNavigator::Move(int step) {
    auto list = Candidates();
    if (list.empty()) {
        focused_ = {};
        PlaceRing();
        return;
    }
    auto it = std::find(list.begin(), list.end(), focused_.get());
    int n = static_cast<int>(list.size());
    // The remainder of a negative number is negative in C++, hence the added n: with 4 buttons,
    // index 0 and step -1, (-1 + 4) % 4 gives 3, the last one. A focus missing from the list
    // restarts at 0 whatever the step.
    int i = it == list.end() ? 0 : ((static_cast<int>(it - list.begin()) + step) % n + n) % n;
    focused_ = Ref<Button>(*list[static_cast<size_t>(i)]);
    PlaceRing();
}

bool FocusNavigator::PressFocused() {
    Button* b = focused_.get();
    if (!b) return false;
    // Checked again because this is public and the scene may have changed since the last Update.
    auto list = Candidates();
    if (std::find(list.begin(), list.end(), b) == list.end()) return false;
    return b->Press();
}

void FocusNavigator::Update() {
    // A focus that can no longer be pressed (its panel closed) is dropped; the next move starts at the top.
    if (Button* b = focused_.get()) {
        // The list is also empty while input is blocked, so blocking drops the focus too.
        auto list = Candidates();
        if (std::find(list.begin(), list.end(), b) == list.end()) {
            focused_ = {};
            PlaceRing();
        }
    }
    int flick = 0;
    float y = Input::GetAxis("Pad Left Y"), x = Input::GetAxis("Pad Left X");
    if (y < -kFlick || x > kFlick) flick = 1;
    // Runs second, so it wins on a diagonal: pushed up and right, the stick steps backwards.
    if (y > kFlick || x < -kFlick) flick = -1;
    int move = 0;
    // A move needs a change of direction. Going straight from one side to the other counts, but
    // repeating a direction requires passing through the middle zone first.
    if (flick != 0 && flick != stickRow_) move = flick;
    stickRow_ = flick;
    // The d-pad overrides a stick move made in the same frame.
    if (Input::GetKeyDown("Pad Down") || Input::GetKeyDown("Pad Right")) move = 1;
    if (Input::GetKeyDown("Pad Up") || Input::GetKeyDown("Pad Left")) move = -1;
    if (move != 0) Move(focused_ ? move : 0);
    if (Input::GetKeyDown("Pad A")) {
        // Without a focus, A only shows where the focus lands; it takes another press to activate
        // that button.
        if (!focused_) {
            Move(0);
        } else {
            PressFocused();
        }
    }
}

void FocusNavigator::OnDisable() {
    focused_ = {};
    PlaceRing();
}

void FocusNavigator::PlaceRing() {
    Button* b = focused_.get();
    if (!b) {
        if (GameObject* ring = ring_.get()) ring->SetActive(false);
        return;
    }
    GameObject* ring = ring_.get();
    // One ring is reused by moving it under the newly focused button; it is built on first use and
    // again if its reference has become empty.
    if (!ring) {
        ring = &MakeRing(b->gameObject());
        ring_ = Ref<GameObject>(*ring);
    } else {
        ring->SetParent(&b->gameObject());
    }
    ring->SetActive(true);
}
