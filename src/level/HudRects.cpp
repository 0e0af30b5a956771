#include "level/HudRects.h"

#include "level/GamePlayHandler.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

Rect HudRects::Join(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect HudRects::Screen() {
    return {0.0f, 0.0f, static_cast<float>(::Screen::width()), static_cast<float>(::Screen::height())};
}

namespace {
// Where a walk down a UI tree stands: the layout children place themselves in, whether the object itself has a
// rectangle, and the canvases above (a graphic shows under one, and under none switched off).
struct Place {
    UiLayout layout;
    bool hasRect = false;
    bool underCanvas = false;
    bool canvasOff = false;
    int rectDepth = 0; // RectTransforms from the root down to here
};

// Deeper chains than this are laid out from the root (UiLayout::Of caps its chain there).
constexpr int kDeepChain = 60;

// The graphic a component is, if any, with one dynamic_cast per component type instead of one per component.
// Sound: a component's type entry names its class or a subclass declaring none of its own, and such a subclass
// cannot add Graphic as a second base (it would hold two Components). Type entries live as long as the program.
const Graphic* AsGraphic(const Component& c) {
    static std::vector<std::pair<const TypeInfo*, bool>> known;
    const TypeInfo* type = &c.GetType();
    for (const auto& [t, graphic] : known)
        if (t == type) return graphic ? static_cast<const Graphic*>(&c) : nullptr;
    const Graphic* g = dynamic_cast<const Graphic*>(&c);
    known.emplace_back(type, g != nullptr);
    return g;
}

// One walk down the tree instead of a list of graphics each laid out from the root and checked up to it: the
// same graphics, in the same order, with the same rectangles.
void Grow(const GameObject& go, const Place& at, Rect& out, bool& any) {
    if (at.underCanvas && !at.canvasOff && at.hasRect)
        for (const auto& c : go.components()) {
            const Graphic* g = AsGraphic(*c);
            if (!g || c->isDestroyed() || !g->isActiveAndEnabled()) continue;
            // A clear holder (alpha 0) only groups what it holds.
            if (g->color.w <= 0.0f) continue;
            const Rect& r = at.layout.rect;
            if (r.width <= 0.0f || r.height <= 0.0f) continue;
            out = any ? HudRects::Join(out, r) : r;
            any = true;
        }
    for (const auto& child : go.children()) {
        if (!child->activeInHierarchy()) continue;
        Place next = at;
        const RectTransform* rt = UiComponents::Exact<RectTransform>(*child);
        next.hasRect = rt != nullptr;
        if (rt) ++next.rectDepth;
        if (const Canvas* canvas = UiComponents::Exact<Canvas>(*child)) {
            next.underCanvas = true;
            next.canvasOff = next.canvasOff || !canvas->enabled();
            next.layout = UiLayout::Of(*child); // a canvas sets the scale of all below it
        } else if (rt) {
            next.layout = next.rectDepth > kDeepChain ? UiLayout::Of(*child) : at.layout.Child(*rt);
        }
        Grow(*child, next, out, any);
    }
}

// The screen box of drawn corners seen so far.
struct Corners {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The renderer a component is, if any; the common exact types without a dynamic_cast.
const MeshRenderer* AsRenderer(const Component& c) {
    const TypeInfo* type = &c.GetType();
    if (type == &MeshRenderer::StaticType()) return static_cast<const MeshRenderer*>(&c);
    if (type == &SkinnedMeshRenderer::StaticType()) return static_cast<const SkinnedMeshRenderer*>(&c);
    return dynamic_cast<const MeshRenderer*>(&c);
}

// Adds the corners of every active drawn part of `go` and its active children (depth first, each object's own
// parts first); false as soon as one lies behind the camera.
bool SeeParts(const GameObject& go, const ScreenProjection& project, Corners& seen) {
    if (!go.activeInHierarchy()) return true;
    for (const auto& c : go.components()) {
        const MeshRenderer* r = AsRenderer(*c);
        if (!r || c->isDestroyed() || !r->isActiveAndEnabled()) continue;
        const Matrix4x4 m = r->transform().localToWorldMatrix();
        const Vector3 half = r->size * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                          (corner & 4) ? half.z : -half.z);
            Vector3 s = project(Vector3(m * Vector4(r->offset + local, 1.0f)));
            if (s.z <= 0.0f) return false;
            if (!seen.any) {
                seen.x0 = seen.x1 = s.x;
                seen.y0 = seen.y1 = s.y;
                seen.any = true;
            }
            seen.x0 = std::min(seen.x0, s.x);
            seen.x1 = std::max(seen.x1, s.x);
            seen.y0 = std::min(seen.y0, s.y);
            seen.y1 = std::max(seen.y1, s.y);
        }
    }
    for (const auto& child : go.children())
        if (!SeeParts(*child, project, seen)) return false;
    return true;
}
} // namespace

bool HudRects::Footprint(const GameObject& ui, Rect& out) {
    if (!ui.activeInHierarchy()) return false;
    Place root;
    root.layout = UiLayout::Of(ui);
    root.hasRect = UiComponents::Exact<RectTransform>(ui) != nullptr;
    for (const GameObject* p = &ui; p; p = p->parent()) {
        if (UiComponents::Exact<RectTransform>(*p)) ++root.rectDepth;
        if (const Canvas* c = UiComponents::Exact<Canvas>(*p)) {
            root.underCanvas = true;
            root.canvasOff = root.canvasOff || !c->enabled();
        }
    }
    bool any = false;
    Grow(ui, root, out, any);
    return any;
}

void HudRects::FootprintMemo::WatchBelow(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (c->isDestroyed()) continue;
        if (const Graphic* g = AsGraphic(*c)) alphas_.emplace_back(g, g->color.w);
    }
    for (const auto& child : go.children()) {
        if (!child->activeInHierarchy()) continue;
        watch_.Add(*child);
        WatchBelow(*child);
    }
}

bool HudRects::FootprintMemo::Get(const GameObject& ui, Rect& out) {
    bool current = &ui == ui_ && watch_.Current();
    for (size_t i = 0; current && i < alphas_.size(); ++i) current = alphas_[i].first->color.w == alphas_[i].second;
    if (!current) {
        any_ = Footprint(ui, rect_);
        // The object and every one above it lay it out; what shows below it makes the footprint. The object's own
        // place is compared as it stands: a marker placed anew each frame is often placed where it was.
        ui_ = &ui;
        watch_.Begin();
        watch_.Add(ui, true);
        if (const GameObject* parent = ui.parent()) watch_.AddChain(*parent);
        alphas_.clear();
        WatchBelow(ui);
    }
    if (any_) out = rect_;
    return any_;
}

bool HudRects::Mouse(Rect& out) {
    auto* gp = GamePlayHandler::instance.get();
    GameObject* mouse = gp && gp->Player && gp->Player->activeInHierarchy() ? gp->Player.get() : nullptr;
    Camera* cam = Camera::main();
    if (!mouse || !cam) return false;
    // Asked several times a frame by the layout, and mostly the same from frame to frame: the answer holds while
    // the projection stays, no transform of the mouse (or above it) moved, no drawn part changed its box and no
    // object or component came, went, turned on or off (a new scene's mouse may sit at the old one's address).
    struct Memo {
        uint64_t components = 0, tree = 0, moves = 0;
        const GameObject* mouse = nullptr;
        ScreenProjection project;
        std::vector<const Transform*> below; // the mouse's children and theirs
        std::vector<std::pair<const MeshRenderer*, std::pair<Vector3, Vector3>>> parts;
        bool any = false;
        Rect rect;
        bool Current(const GameObject* m, const ScreenProjection& p) const {
            if (m != mouse || components != Engine::componentSetVersion() || tree != GameObject::treeVersion() ||
                p.view != project.view || p.tanHalf != project.tanHalf || p.aspect != project.aspect ||
                p.width != project.width || p.height != project.height || m->transform().lastMovedInChain() > moves)
                return false;
            for (const Transform* t : below)
                if (t->movedAt() > moves) return false;
            for (const auto& [r, box] : parts)
                if (r->size != box.first || r->offset != box.second) return false;
            return true;
        }
        void Watch(const GameObject& go) {
            for (const auto& c : go.components())
                if (const MeshRenderer* r = AsRenderer(*c)) parts.push_back({r, {r->size, r->offset}});
            for (const auto& child : go.children()) {
                below.push_back(&child->transform());
                Watch(*child);
            }
        }
    };
    static Memo memo;
    const ScreenProjection project = cam->Projection();
    if (memo.Current(mouse, project)) {
        if (memo.any) out = memo.rect;
        return memo.any;
    }
    memo.components = Engine::componentSetVersion();
    memo.tree = GameObject::treeVersion();
    memo.moves = Transform::moveCount();
    memo.mouse = mouse;
    memo.project = project;
    memo.below.clear();
    memo.parts.clear();
    memo.Watch(*mouse);
    memo.any = false;
    // Every drawn part's corners on screen, through one frozen projection.
    Corners seen;
    if (!SeeParts(*mouse, project, seen) || !seen.any) return false;
    memo.any = true;
    memo.rect = out = {seen.x0, seen.y0, seen.x1 - seen.x0, seen.y1 - seen.y0};
    return true;
}
