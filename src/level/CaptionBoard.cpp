/*
 * Shows one caption at a time on a shared board, with an arrow towards its source while that is
 * off screen. Say reaches the instance claimed in Awake and hands over to Show, which restarts the
 * countdown; Update runs it down, aims afresh while time remains, then hides the box. A new
 * caption replaces the text, source and remaining time of the one before it.
 */
#include "level/CaptionBoard.h"

#include "platform/core/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "state/DisplaySettings.h"

#include <cmath>

void CaptionBoard::Awake() {
    ClaimInstance(instance, *this);
    if (Box) Box->SetActive(false);
}

void CaptionBoard::Say(const std::string& text, std::optional<Vector3> source) {
    if (!DisplaySettings::Captions()) return;
    if (auto* board = instance.get()) board->Show(text, source);
}

void CaptionBoard::Show(const std::string& text, std::optional<Vector3> source) {
    left_ = ShownSeconds;
    source_ = source;
    if (Line) Line->text = text;
    if (Box) Box->SetActive(true);
    Aim();
}

std::string CaptionBoard::shownText() const {
    return Box && Box->activeInHierarchy() && Line ? Line->text : std::string();
}

void CaptionBoard::Aim() {
    arrowShown_ = false;
    const Camera* cam = Camera::main();
    if (source_ && cam) {
        const Vector3 p = cam->WorldToScreenPoint(*source_);
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        const bool behind = p.z <= 0.0f;
        const bool onScreen = !behind && p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h;
        if (!onScreen) {
            // From the view's centre towards the source; a source behind the camera projects mirrored.
            Vector2 d(p.x - w * 0.5f, p.y - h * 0.5f);
            if (behind) d = -d;
            // A source straight behind the camera projects close to the centre, where normalizing
            // would divide by almost zero; the arrow points down instead.
            if (glm::length(d) < 1e-3f) d = Vector2(0.0f, -1.0f);
            direction_ = glm::normalize(d);
            arrowShown_ = true;
        }
    }
    if (Arrow) {
        // With x passed first, atan2 measures from straight up: direction (1, 0) gives 90 degrees,
        // negated to -90 so that the arrow turns right.
        Arrow->SetActive(arrowShown_);
        // The arrow's picture points up.
        if (arrowShown_)
            Arrow->transform().localRotation =
                QuaternionEuler(0.0f, 0.0f, -std::atan2(direction_.x, direction_.y) * Mathf::Rad2Deg);
    }
}

void CaptionBoard::Update() {
    if (left_ <= 0.0f) return;
    // Real seconds: a caption of the level's end must read while the end panel holds the game still.
    left_ -= Time::unscaledDeltaTime();
    if (left_ > 0.0f) {
        Aim();
        return;
    }
    if (Box) Box->SetActive(false);
}
