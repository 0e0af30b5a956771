/*
 * Compares the enemy's health with the value seen a frame earlier, so damage code need not call
 * it.
 */
#include "actors/HitFlash.h"

#include "actors/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Time.h"

#include <algorithm>

void HitFlash::Update() {
    auto* enemy = GetComponent<EnemyController>();
    if (!enemy) return;
    // A negative lastHealth_ means nothing was read yet, so the first frame only records.
    if (lastHealth_ >= 0.0f && enemy->Health < lastHealth_) {
        Paint(true);
        left_ = Seconds;
    }
    lastHealth_ = enemy->Health;
    if (left_ <= 0.0f) return;
    left_ -= Time::deltaTime();
    if (left_ <= 0.0f) Paint(false);
}

// No Update would end the blink once disabled, so the colours go back at once.
void HitFlash::OnDisable() {
    left_ = 0.0f;
    Paint(false);
}

void HitFlash::Paint(bool lit) {
    if (!lit) {
        for (auto& [r, color] : painted_) r->material.color = color;
        // An empty list is what marks the model as unlit.
        painted_.clear();
        return;
    }
    if (!painted_.empty()) return; // already lit: a second hit only lengthens the blink
    for (auto* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        painted_.push_back({r, r->material.color});
        r->material.color = Vector4(flashColor.x, flashColor.y, flashColor.z, r->material.color.w);
    }
}
