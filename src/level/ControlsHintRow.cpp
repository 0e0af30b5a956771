/*
 * Keeps a line of not yet used controls on screen and finds it a free place. Update counts play
 * time and notes moves and looks, while buttons passed to Watch report through Used; the line is
 * then rebuilt from what is left. LateUpdate places the bar: it measures the spot above the banner
 * and the one in the top band, collects the guidance to avoid, and lets Choose decide. Both the
 * clock and the placing stand still while the main panel is not active and enabled.
 */
#include "level/ControlsHintRow.h"

#include "actors/GoalPointer.h"
#include "actors/WayPoint.h"
#include "level/HudElement.h"
#include "level/HudRects.h"
#include "level/UIManager.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>

namespace {
// Room kept between the line in the top band and what is above it.
constexpr float kTopMargin = 8.0f;
// A stick pushed this far is a move.
constexpr float kMoved = 0.2f;
} // namespace

void ControlsHintRow::Watch(Button& button, Control control) {
    // The listener checks a Ref before using the row, since the button may outlive it.
    Ref<ControlsHintRow> self(*this);
    button.onClick.AddListener([self, control] {
        if (self) self->Used(control);
    });
}

void ControlsHintRow::Used(Control control) {
    // A control is stored once, so repeated presses or a held stick do not make the list grow.
    if (!used(control)) used_.push_back(control);
}

bool ControlsHintRow::used(Control control) const {
    return std::find(used_.begin(), used_.end(), control) != used_.end();
}

bool ControlsHintRow::done() const {
    if (played_ >= ShownFor) return true;
    // With no entries nothing is left unused, so the row counts as done at once.
    for (const Entry& e : entries)
        if (!used(e.control)) return false;
    return true;
}

bool ControlsHintRow::InPlay() const {
    auto* ui = UIManager::instance.get();
    return ui && ui->MainPanel && ui->MainPanel->isActiveAndEnabled();
}

std::string ControlsHintRow::Line() const {
    std::string line;
    const bool pad = Gamepad::lastUsed();
    for (const Entry& e : entries) {
        if (used(e.control)) continue;
        if (!line.empty()) line += "  ";
        line += pad ? e.pad : e.keys;
    }
    return line;
}

void ControlsHintRow::ShowLine() {
    if (!Label) return;
    std::string line = Line();
    if (Label->text != line) Label->text = line;
}

void ControlsHintRow::Update() {
    if (InPlay()) {
        played_ += Time::deltaTime();
        if (Joystick && glm::length(Joystick->Direction()) > kMoved) Used(Control::Move);
        // Drags on no control and the right stick turn the view through these axes.
        if (Input::GetAxis("Mouse X") != 0.0f || Input::GetAxis("Mouse Y") != 0.0f) Used(Control::Look);
    }
    ShowLine();
}

void ControlsHintRow::AddGuidance(std::vector<Rect>& out) {
    Rect r;
    if (HudRects::Mouse(r)) out.push_back(r);
    const std::vector<WayPoint*> markers = FindObjectsOfType<WayPoint>();
    // Memos go with markers by index, so there must be one for each before the loop.
    markers_.resize(markers.size());
    for (size_t i = 0; i < markers.size(); ++i)
        if (markers[i]->WayPointf && markers_[i].Get(markers[i]->WayPointf->gameObject(), r)) out.push_back(r);
    if (auto* pointer = GoalPointer::instance.get())
        if (pointer->Pointer && pointer_.Get(*pointer->Pointer, r)) out.push_back(r);
}

int ControlsHintRow::Choose(const std::vector<Rect>& places, const std::vector<Rect>& obstacles, int current) {
    const auto clear = [&](int i) {
        for (const Rect& o : obstacles)
            if (places[static_cast<size_t>(i)].Overlaps(o)) return false;
        return true;
    };
    const int n = static_cast<int>(places.size());
    // The current place is tried first so that the line does not jump back as soon as a preferred
    // one clears: with both clear and current 1, the answer stays 1. A current of -1 fails the
    // range test, and the search starts from 0.
    if (current >= 0 && current < n && clear(current)) return current;
    for (int i = 0; i < n; ++i)
        if (clear(i)) return i;
    return -1;
}

void ControlsHintRow::LateUpdate() {
    if (!Bar || !InPlay()) return;
    if (done()) {
        if (Bar->activeSelf()) Bar->SetActive(false);
        return;
    }
    auto* rt = UiComponents::Exact<RectTransform>(*Bar);
    if (!rt) return;
    // Its place above the banner, laid out now: a line hidden last frame missed its layout.
    if (!Bar->activeSelf()) Bar->SetActive(true);
    if (auto* clearance = Bar->GetComponent<BannerClearance>()) clearance->LateUpdate();
    const Rect low = rt->ScreenRect();
    // Dividing by the scale gives the unscaled size for the top band: a width of 300 at scale 0.75
    // becomes 400. The floor keeps a zero scale from dividing by zero.
    const float fit = std::max(rt->fitScale.x, 1e-4f);
    // The band under the top of the screen: at the top, moved down clear of the bars and buttons there.
    const Rect screen = HudRects::Screen();
    const Rect atTop{screen.width * 0.5f - low.width / fit * 0.5f, screen.yMax() - low.height / fit - kTopMargin,
                     low.width / fit, low.height / fit};
    fixed_.clear();
    BannerClearance::AddBannerRects(false, fixed_);
    HudElement::AddShown(fixed_);
    float topScale = 1.0f;
    const Rect high = top_.Nudge(atTop, screen, fixed_, topScale);

    // The order sets both the preference and the meaning of place_: index 0 is above the banner, 1
    // the top band.
    places_.assign({low, high});
    guidance_.clear();
    AddGuidance(guidance_);
    place_ = Choose(places_, guidance_, place_);
    if (place_ < 0) {
        // Hidden for this frame; the next pass in play activates the bar again to measure it and
        // chooses anew.
        Bar->SetActive(false);
        return;
    }
    if (place_ == 1) {
        // The scale has to be set before measuring, because the move is the gap between the wanted
        // centre and the centre at the new scale.
        rt->fitScale = Vector2(topScale);
        const Rect now = rt->ScreenRect();
        const Vector3 at = rt->screenPosition();
        const Vector2 move = high.center() - now.center();
        rt->SetScreenPosition(Vector3(at.x + move.x, at.y + move.y, 0.0f));
    }
}
