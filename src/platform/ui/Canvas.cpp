/*
 * Computes how large a canvas is drawn and in which order canvases are drawn and receive input.
 * Canvases enter and leave a live list as they are enabled and disabled, and the sorted lists are
 * built from it on request. The list and the user scale live in the engine context, shared by all
 * canvases.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
struct UiScaleState {
    float scale = 1.0f;
};
} // namespace

float Canvas::uiScale() {
    return EngineContext::Value<UiScaleState>().scale;
}

void Canvas::SetUiScale(float scale) {
    // The finite test comes first because clamp would pass a NaN through.
    EngineContext::Value<UiScaleState>().scale =
        std::isfinite(scale) ? std::clamp(scale, kMinUiScale, kMaxUiScale) : 1.0f;
}

float Canvas::scaleFactor() const {
    float rw = referenceResolution.x > 0.0f ? referenceResolution.x : 1920.0f;
    float rh = referenceResolution.y > 0.0f ? referenceResolution.y : 1080.0f;
    float logW = std::log2(static_cast<float>(Screen::width()) / rw);
    float logH = std::log2(static_cast<float>(Screen::height()) / rh);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms makes doubling and halving cancel out. With a 1920x1080 reference, a
    // 960x1080 screen and a match of 0.5, logW is -1 and logH 0, giving 2^-0.5, about 0.71.
    float scale = std::exp2(logW + (logH - logW) * m);
    // In that example fitReferenceWidth lowers the scale to 0.5, so 1920 units fit 960 pixels. The
    // user scale multiplies afterwards and is not held by that limit.
    return (fitReferenceWidth ? std::min(scale, std::exp2(logW)) : scale) * uiScale();
}

namespace {
// Enabled canvases on active objects; kept by OnEnable/OnDisable so a frame need not walk every component.
struct Live {
    std::vector<Ref<Canvas>> list;
};
std::vector<Ref<Canvas>>& live() {
    return EngineContext::Value<Live>().list;
}

// A canvas under another canvas is drawn as part of its parent's tree.
bool IsRootCanvas(const Canvas& c) {
    for (GameObject* p = c.gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}
} // namespace

void Canvas::OnEnable() {
    auto& v = live();
    // Removing any earlier entry first keeps each canvas listed once; empty references are swept
    // out too.
    std::erase_if(v, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    v.emplace_back(*this);
}

void Canvas::OnDisable() {
    std::erase_if(live(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

std::vector<Canvas*> Canvas::SortedForDrawing() {
    std::vector<Canvas*> out;
    for (auto& r : live()) {
        Canvas* c = r.get();
        if (c && !c->isDestroyed() && c->isActiveAndEnabled() && IsRootCanvas(*c)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort does not keep equal elements in order, so the id makes ties repeatable.
        return a->instanceId() < b->instanceId();
    });
    return out;
}

std::vector<Canvas*> Canvas::SortedForInput() {
    auto out = SortedForDrawing();
    // The canvas drawn last lies on top and so comes first for input.
    std::reverse(out.begin(), out.end());
    return out;
}
