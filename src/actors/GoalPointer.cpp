#include "actors/GoalPointer.h"

#include "actors/LevelGoal.h"
#include "actors/WayPoint.h"
#include "level/GamePlayHandler.h"
#include "level/HudElement.h"
#include "level/HudRects.h"
#include "level/UIManager.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {
// Room left between the pointer's centre and the screen's edges, as fractions of the screen: the bottom keeps
// clear of the joystick and the action buttons, the top of the info bar.
constexpr float kSideMargin = 0.06f, kBottomMargin = 0.32f, kTopMargin = 0.2f;
// Closer than this the mouse stands at its goal and its action button shows instead.
constexpr float kArrived = 1.5f;
// How steeply the arrow for a goal behind points down: shallow, so it reaches the lower corner of its side.
constexpr float kBehindDrop = 0.3f;
// A way-point marker this close to the goal shows the same place.
constexpr float kSamePlace = 2.5f;

float FlatDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

GameObject* Mouse() {
    auto* gp = GamePlayHandler::instance.get();
    return gp && gp->Player && gp->Player->activeSelf() ? gp->Player.get() : nullptr;
}

// An enabled way-point whose marker shows, on the goal or at its place.
bool MarkerShows(GameObject& goal) {
    Vector3 at = LevelGoal::Point(goal);
    for (auto* wp : FindObjectsOfType<WayPoint>()) {
        if (!wp->isActiveAndEnabled() || !wp->WayPointf) continue;
        if (!wp->WayPointf->gameObject().activeInHierarchy()) continue;
        if (&wp->gameObject() == &goal || FlatDistance(wp->transform().position(), at) < kSamePlace) return true;
    }
    return false;
}
} // namespace

void GoalPointer::Awake() {
    ClaimInstance(instance, *this);
}

void GoalPointer::Hide() {
    aimed_.reset();
    if (Pointer && Pointer->activeSelf()) Pointer->SetActive(false);
}

void GoalPointer::LateUpdate() {
    GameObject* mouse = Mouse();
    auto* goal = LevelGoal::instance.get();
    GameObject* target = goal ? goal->target.get() : nullptr;
    Camera* cam = Camera::main();
    if (!mouse || !target || !cam || !Pointer) return Hide();
    Vector3 at = LevelGoal::Point(*target);
    float distance = FlatDistance(at, mouse->transform().position());
    if (distance < kArrived || MarkerShows(*target)) return Hide();

    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float x0 = w * kSideMargin, x1 = w * (1.0f - kSideMargin);
    float y0 = h * kBottomMargin, y1 = h * (1.0f - kTopMargin);
    Vector2 centre((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    Vector3 screen = cam->WorldToScreenPoint(at + Vector3(0.0f, 0.6f, 0.0f));
    bool onScreen = screen.z > 0.0f && screen.x >= 0.0f && screen.x <= w && screen.y >= 0.0f && screen.y <= h;
    Vector2 place;
    float angle = 180.0f; // over the goal the arrow points down at it
    if (onScreen) {
        place = Vector2(Mathf::Clamp(screen.x, x0, x1), Mathf::Clamp(screen.y + h * 0.06f, y0, y1));
    } else {
        // The direction in the camera's own frame. A goal behind reads as below, toward the side to turn to: in the
        // lower corner of that side, never at the mouse's feet in the middle.
        Vector3 local = glm::inverse(cam->transform().rotation()) * (at - cam->transform().position());
        Vector2 dir(local.x, local.y);
        if (local.z <= 0.0f) dir = Vector2(local.x < 0.0f ? -1.0f : 1.0f, -kBehindDrop);
        if (glm::length(dir) < 1e-4f) dir = Vector2(0.0f, -1.0f);
        dir = glm::normalize(dir);
        float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        float t = std::min(std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : 1e30f,
                           std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : 1e30f);
        place = centre + dir * t;
        angle = std::atan2(dir.y, dir.x) * Mathf::Rad2Deg - 90.0f;
    }
    if (!Pointer->activeSelf()) Pointer->SetActive(true);
    if (auto* rt = Pointer->GetComponent<RectTransform>()) {
        rt->SetScreenPosition(Vector3(place.x, place.y, 0.0f));
        KeepClear(*rt);
    }
    if (Arrow) Arrow->transform().localRotation = QuaternionEuler(0.0f, 0.0f, angle);
    if (Distance) Distance->text = WayPoint::DistanceText(distance);
    aimed_ = Ref<GameObject>(target);
    atEdge_ = !onScreen;
}

void GoalPointer::KeepClear(RectTransform& pointer) {
    // Measured at full size: a pointer shrunk last frame may fit whole again.
    if (pointer.fitScale != Vector2(1.0f)) pointer.fitScale = Vector2(1.0f);
    Rect shown;
    if (!shown_.Get(pointer.gameObject(), shown)) return;
    std::vector<Rect>& obstacles = obstacles_;
    obstacles.clear();
    HudElement::AddShown(obstacles);
    // Never over the mouse: a goal behind the camera would put the arrow at its feet.
    if (Rect mouse; HudRects::Mouse(mouse)) obstacles.push_back(mouse);
    float scale = 1.0f;
    Rect placed = BannerClearance::Nudge(shown, HudRects::Screen(), obstacles, scale);
    // Where no full-size place is clear (a large UI scale on a small screen) it goes smaller, as the fit asked.
    if (scale < 1.0f) {
        pointer.fitScale = Vector2(scale);
        if (!shown_.Get(pointer.gameObject(), shown)) return;
    }
    Vector2 move = placed.center() - shown.center();
    if (move == Vector2(0.0f)) return;
    Vector3 at = pointer.screenPosition();
    pointer.SetScreenPosition(Vector3(at.x + move.x, at.y + move.y, at.z));
}

bool GoalPointer::GuidesToward(GameObject& goal) {
    auto* ui = UIManager::instance.get();
    if (!ui || !ui->WayPointCanvas || !ui->WayPointCanvas->isActiveAndEnabled()) return false;
    if (GameObject* mouse = Mouse();
        mouse && FlatDistance(LevelGoal::Point(goal), mouse->transform().position()) < kArrived)
        return true;
    if (MarkerShows(goal)) return true;
    auto* self = instance.get();
    return self && self->Pointer && self->Pointer->activeInHierarchy() && self->aimed_.get() == &goal;
}
