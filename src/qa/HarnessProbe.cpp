/*
 * Keeps a ping count across scenes in PlayerPrefs, feeds the joystick to an animator and offers
 * its state to the snapshot. Awake loads the count and registers the snapshot entry, and OnDestroy
 * withdraws it under the same key, so the two must stay paired.
 */
#include "qa/HarnessProbe.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/VariableJoystick.h"

namespace {
VariableJoystick* Stick() {
    return FindObjectOfType<VariableJoystick>();
}
} // namespace

void HarnessProbe::Ping() {
    ++count;
    PlayerPrefs::SetInt("harness.count", count);
    Log::Info("ping " + std::to_string(count));
}

void HarnessProbe::Add(int n) {
    count += n;
    PlayerPrefs::SetInt("harness.count", count);
}

void HarnessProbe::Awake() {
    startTime_ = Time::time();
    count = PlayerPrefs::GetInt("harness.count", 0);
    // The callback holds a Ref rather than this, so it can answer null once the probe is gone.
    Ref<HarnessProbe> self(*this);
    Snapshot::Register("HarnessProbe", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        Vector2 d = Stick() ? Stick()->Direction() : Vector2(0.0f);
        return {{"count", self->count}, {"stickX", d.x}, {"stickY", d.y}, {"elapsed", Time::time() - self->startTime_}};
    });
}

void HarnessProbe::Update() {
    if (auto* a = GetComponent<Animator>()) {
        Vector2 d = Stick() ? Stick()->Direction() : Vector2(0.0f);
        // The axis sizes are added and capped: (0.3, -0.4) gives 0.7, (0.8, 0.6) gives 1.
        a->SetFloat("Movement", std::min(1.0f, std::abs(d.x) + std::abs(d.y)));
    }
    if (Time::time() - startTime_ >= bannerDelay) {
        // Only direct children are looked at, and a banner hidden later is shown again on the next
        // update.
        for (auto& ch : gameObject().children())
            if (ch->name == "Banner" && !ch->activeSelf()) ch->SetActive(true);
    }
}

void HarnessProbe::OnDestroy() {
    Snapshot::Unregister("HarnessProbe");
}

void HarnessProbe::OnApplicationQuit() {
    Log::Info("probe saw quit with count " + std::to_string(count));
}

void HarnessProbe::OnApplicationPause(bool paused) {
    Log::Info(paused ? "probe paused" : "probe resumed");
}
