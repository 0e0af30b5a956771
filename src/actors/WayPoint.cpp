/*
 * Start clones the marker from its template and takes the mouse from GamePlayHandler. Each Update
 * then projects this object's position to the screen, holds the marker inside the edges, writes
 * the distance, decides visibility and last moves a visible marker off the HUD. Without a mouse or
 * a marker, Update does nothing.
 */
#include "actors/WayPoint.h"

#include "level/GamePlayHandler.h"
#include "level/HudElement.h"
#include "level/HudRects.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

std::string WayPoint::DistanceText(float units) {
    return std::to_string(Mathf::RoundToInt(units)) + "m";
}

void WayPoint::Start() {
    GameObject* container = GameObject::Find("WayPoint");
    if (container && WayPointPrefab) {
        GameObject& marker = Instantiate(*WayPointPrefab, container);
        marker.SetActive(true);
        WayPointf = Ref<RectTransform>(marker.GetComponent<RectTransform>());
        Distance = Ref<Text>(marker.GetComponentInChildren<Text>(true));
    }
    if (auto* gp = GamePlayHandler::instance.get()) Player = gp->Player;
}

void WayPoint::Update() {
    if (!Player || !Player->activeSelf() || !WayPointf) return;
    GameObject& marker = WayPointf->gameObject();
    float w = 0.0f, h = 0.0f;
    if (auto* image = marker.GetComponentInChildren<Image>(true)) {
        Rect r = image->GetPixelAdjustedRect();
        w = r.width;
        h = r.height;
    }
    // Half the image is kept clear of each edge: a 100 pixel wide image on a 1920 wide screen
    // stays between x 50 and 1870.
    float minX = w / 2.0f, maxX = static_cast<float>(Screen::width()) - w / 2.0f;
    float minY = h / 2.0f, maxY = static_cast<float>(Screen::height()) - h / 2.0f;
    Vector3 target = transform().position();
    Camera* cam = Camera::main();
    // With no camera the depth of -1 reads as behind the view, so the z test below hides the
    // marker.
    Vector3 screen = cam ? cam->WorldToScreenPoint(target) : Vector3(0.0f, 0.0f, -1.0f);
    WayPointf->SetScreenPosition(
        Vector3(Mathf::Clamp(screen.x, minX, maxX), Mathf::Clamp(screen.y, minY, maxY), screen.z));
    float distance = Vec3::Distance(target, Player->transform().position());
    if (Distance) Distance->text = DistanceText(distance);
    // At exactly 1 unit neither branch runs and the marker keeps its last state.
    if (distance < 1.0f) {
        marker.SetActive(false);
    } else if (distance > 1.0f) {
        marker.SetActive(screen.z > 0.0f);
    }
    if (marker.activeInHierarchy()) KeepClearOfHud(*WayPointf);
}

void WayPoint::KeepClearOfHud(RectTransform& marker) {
    Rect shown;
    if (!HudRects::Footprint(marker.gameObject(), shown)) return;
    float scale = 1.0f;
    Rect placed = BannerClearance::Nudge(shown, HudRects::Screen(), HudElement::Shown(), scale);
    Vector2 move = placed.center() - shown.center();
    if (move == Vector2(0.0f)) return;
    Vector3 at = marker.screenPosition();
    marker.SetScreenPosition(Vector3(at.x + move.x, at.y + move.y, at.z));
}

// Update stops with the component, so nothing else here would hide the marker.
void WayPoint::OnDisable() {
    if (WayPointf) WayPointf->gameObject().SetActive(false);
}
