/*
 * Advances a play head over a timeline and places a camera target at the pose interpolated for
 * that time. Play rewinds and Update adds the frame time; both, like SetTime, go through Apply,
 * which asks Evaluate for the pose. Enabling the component can start it and disabling it stops it.
 */
#include "platform/anim/PlayableDirector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace {
void TraceDirector(const PlayableDirector& d, const char* what) {
    if (!Trace::enabled()) return;
    Trace::Emit("anim", {{"object", d.gameObject().name}, {"param", "timeline"}, {"value", what}});
}
} // namespace

void PlayableDirector::Play() {
    time_ = 0.0;
    playing_ = true;
    paused_ = false;
    Apply();
    TraceDirector(*this, "play");
}

void PlayableDirector::Stop() {
    // A timeline that ran to its end is no longer playing, so a later Stop returns here: no "stop"
    // is traced and the time stays at the end.
    if (!playing_ && !paused_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    TraceDirector(*this, "stop");
}

void PlayableDirector::Pause() {
    if (playing_) paused_ = true;
}

void PlayableDirector::Resume() {
    paused_ = false;
}

void PlayableDirector::SetTime(double t) {
    // std::clamp needs its lower bound not to exceed the upper one; the inner max keeps that true
    // for a negative duration.
    time_ = std::clamp(t, 0.0, std::max(0.0, duration));
    Apply();
}

bool PlayableDirector::Evaluate(double t, Vector3& position, Quaternion& rotation) const {
    if (keyframes.empty()) return false;
    const CameraKeyframe* a = &keyframes.front();
    const CameraKeyframe* b = a;
    if (t <= keyframes.front().time) {
        b = a;
    } else if (t >= keyframes.back().time) {
        a = b = &keyframes.back();
    } else {
        for (size_t i = 1; i < keyframes.size(); ++i) {
            // The strict comparison makes two keys with the same time a hard cut: with keys at 0,
            // 2, 2 and 4, time 2 already uses the pair from the second key at 2.
            if (t < keyframes[i].time) {
                a = &keyframes[i - 1];
                b = &keyframes[i];
                break;
            }
        }
    }
    float span = b->time - a->time;
    // Keys at 1 and 3 with t = 1.5 give u = 0.25. Outside the keys a and b are the same key, the
    // span is 0 and u stays 0, which avoids a division by zero.
    float u = span > 0.0f ? Mathf::Clamp01(static_cast<float>((t - a->time) / span)) : 0.0f;
    position = a->position + (b->position - a->position) * u;
    rotation = glm::slerp(QuaternionEuler(a->euler), QuaternionEuler(b->euler), u);
    return true;
}

void PlayableDirector::Apply() {
    if (!cameraTarget) return;
    Vector3 p;
    Quaternion q;
    if (!Evaluate(time_, p, q)) return;
    cameraTarget->transform().SetPosition(p);
    cameraTarget->transform().SetRotation(q);
}

void PlayableDirector::OnEnable() {
    if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
    Stop();
}

void PlayableDirector::Update() {
    if (!playing_ || paused_) return;
    time_ += Time::deltaTime();
    if (time_ >= duration) {
        // A long frame can overshoot, so the head is pulled back and the final pose applied before
        // playing ends.
        time_ = duration;
        Apply();
        playing_ = false;
        TraceDirector(*this, "end");
        return;
    }
    Apply();
}
