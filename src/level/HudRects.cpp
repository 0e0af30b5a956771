#include "level/HudRects.h"

#include "level/GamePlayHandler.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

Rect HudRects::Join(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect HudRects::Screen() {
    return {0.0f, 0.0f, static_cast<float>(::Screen::width()), static_cast<float>(::Screen::height())};
}

bool HudRects::Footprint(const GameObject& ui, Rect& out) {
    bool any = false;
    for (Graphic* g : ui.GetComponentsInChildren<Graphic>()) {
        if (!g->isVisible()) continue;
        // A clear holder (alpha 0) only groups what it holds.
        if (g->color.w <= 0.0f) continue;
        Rect r = g->screenRect();
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        out = any ? Join(out, r) : r;
        any = true;
    }
    return any;
}

bool HudRects::Mouse(Rect& out) {
    auto* gp = GamePlayHandler::instance.get();
    GameObject* mouse = gp && gp->Player && gp->Player->activeInHierarchy() ? gp->Player.get() : nullptr;
    Camera* cam = Camera::main();
    if (!mouse || !cam) return false;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (MeshRenderer* r : mouse->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const Transform& t = r->transform();
        const Vector3 half = r->size * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                          (corner & 4) ? half.z : -half.z);
            Vector3 s = cam->WorldToScreenPoint(t.TransformPoint(local));
            if (s.z <= 0.0f) return false;
            if (!any) {
                x0 = x1 = s.x;
                y0 = y1 = s.y;
                any = true;
            }
            x0 = std::min(x0, s.x);
            x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y);
            y1 = std::max(y1, s.y);
        }
    }
    if (!any) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
