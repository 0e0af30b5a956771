/*
 * Lays a camera flight round the place where play ended, at the moment its object is enabled.
 * OnEnable first dresses and places StandIn like the player, then rebuilds the director's keys as
 * offsets plus Centre. Starting from offsets each time keeps a second enabling from adding the
 * centre twice.
 */
#include "level/ClosingShot.h"

#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/core/Transform.h"

namespace {
GameObject* Mouse() {
    auto* gp = GamePlayHandler::instance.get();
    return gp ? gp->Player.get() : nullptr;
}

// The body of a mouse built as the player is: the first child of its model, the model its first child.
SkinnedMeshRenderer* Body(GameObject& mouse) {
    if (mouse.childCount() == 0 || mouse.GetChild(0).childCount() == 0) return nullptr;
    return mouse.GetChild(0).GetChild(0).GetComponent<SkinnedMeshRenderer>();
}
} // namespace

Vector3 ClosingShot::Centre() const {
    Vector3 sum(0.0f);
    int n = 0;
    if (GameObject* mouse = Mouse()) {
        sum += mouse->transform().position();
        ++n;
    }
    // Inactive or destroyed subjects stay out of both the sum and the count: a mouse at x 2 and
    // one active subject at x 6 give x 4.
    for (const auto& s : subjects)
        if (s && s->activeInHierarchy()) {
            sum += s->transform().position();
            ++n;
        }
    if (n == 0) return Vector3(0.0f);
    sum /= static_cast<float>(n);
    // Height is dropped so that a key's y stays the height given in offsets.
    return Vector3(sum.x, 0.0f, sum.z);
}

void ClosingShot::OnEnable() {
    GameObject* mouse = Mouse();
    if (StandIn && mouse) {
        StandIn->transform().SetPosition(mouse->transform().position());
        StandIn->transform().SetRotation(mouse->transform().rotation());
        auto* from = Body(*mouse);
        auto* to = Body(*StandIn);
        if (from && to) to->material = from->material;
        StandIn->SetActive(true);
    }
    auto* director = GetComponent<PlayableDirector>();
    if (!director || offsets.empty()) return;
    Vector3 centre = Centre();
    director->keyframes = offsets;
    for (auto& key : director->keyframes) key.position += centre;
    director->SetTime(director->time());
}
