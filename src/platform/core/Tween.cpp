/*
 * Runs timed value changes. A factory in Tweens reads the start value, wraps the write in a
 * function and adds a TweenState to one shared list, which StepAll then advances. The returned
 * Tween handle shares that state, so its settings can still be changed while it runs. Kill and
 * KillAll only set `killed`; StepAll removes such entries after its loop, so no index shifts while
 * it iterates.
 */
#include "platform/core/Tween.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <vector>

// Owned jointly by the running list and the Tween handles: a handle kept after the end still
// points to a live state and finds `killed` set.
struct TweenState {
    Ref<Object> target;
    std::function<void(float)> apply; // eased progress 0..1 -> value written
    float duration = 0.0f;
    double elapsed = 0.0; // a float stops growing by a paused step (1e-4 of a frame) after half a minute
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool killed = false;
    std::function<void()> onComplete;
};

namespace {
// The running tweens, in the order they were made.
struct Running {
    std::vector<std::shared_ptr<TweenState>> list;
};
std::vector<std::shared_ptr<TweenState>>& all() {
    return EngineContext::Value<Running>().list;
}

// Four parabolas of equal steepness that meet at height 1. At t = 1/2.75 the first gives 7.5625 /
// 7.5625 = 1, and the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1, so the curve
// has no jump there.
float BounceOut(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

std::shared_ptr<TweenState> Add(Object& target, float duration, std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = Ref<Object>(target);
    // A negative duration becomes 0, which StepAll takes straight to the end value.
    s->duration = std::max(0.0f, duration);
    s->apply = std::move(apply);
    all().push_back(s);
    return s;
}
} // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutCubic: {
        float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(Mathf::PI * t));
    }
    return t;
}

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        // Zero would count as finished on the first step, before any time had passed, so it is
        // taken as one play. Any negative number is endless.
        state_->loops = loops == 0 ? 1 : loops;
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (state_) state_->unscaled = unscaled;
    return *this;
}

void Tween::Kill() {
    if (state_) state_->killed = true;
}

bool Tween::IsActive() const {
    return state_ && !state_->killed && state_->target;
}

namespace Tweens {

Tween ScaleTo(GameObject& target, float scale, float duration) {
    Vector3 from = target.transform().localScale;
    Vector3 to(scale);
    // The function holds a bare pointer. StepAll tests the target Ref before each call and drops
    // the tween when it is empty, so the pointer is not followed then.
    GameObject* go = &target;
    return Tween(
        Add(target, duration, [go, from, to](float e) { go->transform().localScale = from + (to - from) * e; }));
}

Tween LocalRotateTo(GameObject& target, const Vector3& euler, float duration) {
    Vector3 from = target.transform().localEulerAngles();
    // From 350 to 10 degrees the delta is 20, not -340, so the angle runs from 350 to 370.
    Vector3 delta(Mathf::DeltaAngle(from.x, euler.x), Mathf::DeltaAngle(from.y, euler.y),
                  Mathf::DeltaAngle(from.z, euler.z));
    GameObject* go = &target;
    return Tween(Add(target, duration, [go, from, delta](float e) {
        go->transform().localRotation = QuaternionEuler(from + delta * e);
    }));
}

Tween LocalMoveTo(GameObject& target, const Vector3& position, float duration) {
    Vector3 from = target.transform().localPosition;
    GameObject* go = &target;
    return Tween(Add(target, duration,
                     [go, from, position](float e) { go->transform().localPosition = from + (position - from) * e; }));
}

Tween FloatTo(Object& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // Without a `get` the start is 0.
    float from = get ? get() : 0.0f;
    return Tween(Add(owner, duration, [set = std::move(set), from, to](float e) {
        if (set) set(from + (to - from) * e);
    }));
}

void KillAll(Object& target) {
    for (auto& s : all())
        if (s->target.get() == &target) s->killed = true;
}

int ActiveCount() {
    int n = 0;
    for (auto& s : all())
        if (!s->killed && s->target) ++n;
    return n;
}

void StepAll(float scaledDt, float unscaledDt) {
    auto& v = all();
    size_t n = v.size(); // tweens made by completion callbacks start next frame
    for (size_t i = 0; i < n; ++i) {
        // The pointer is copied because a callback may add a tween, and the growing vector would
        // then move the element a reference names.
        std::shared_ptr<TweenState> s = v[i];
        if (s->killed) continue;
        if (!s->target) {
            s->killed = true;
            continue;
        }
        s->elapsed += s->unscaled ? unscaledDt : scaledDt;
        float d = s->duration;
        bool finished = false;
        float progress;
        if (d <= 0.0f) {
            progress = 1.0f;
            // An endless tween without a duration never finishes: it writes its end value on every
            // step until it is killed or its target goes.
            finished = s->loops >= 0;
        } else {
            double cycles = s->elapsed / d;
            if (s->loops >= 0 && cycles >= s->loops) {
                finished = true;
                // The final value is where the last cycle ends. A yoyo of 2 loops has last = 1, a
                // backwards cycle, and ends at progress 0, its start; with 3 loops it ends at 1.
                int last = s->loops - 1;
                bool backwards = s->loopType == LoopType::Yoyo && (last % 2 == 1);
                progress = backwards ? 0.0f : 1.0f;
            } else {
                // For d = 2 and elapsed 3.5, cycles is 1.75, so cycle is 1 and local 0.75; a yoyo
                // runs this odd cycle backwards and gets progress 0.25.
                long cycle = static_cast<long>(cycles);
                float local = static_cast<float>((s->elapsed - static_cast<double>(cycle) * d) / d);
                bool backwards = s->loopType == LoopType::Yoyo && (cycle % 2 == 1);
                progress = backwards ? 1.0f - local : local;
            }
        }
        try {
            s->apply(EaseValue(s->ease, progress));
        } catch (const std::exception& e) {
            Log::Error(std::string("tween failed: ") + e.what());
            // A failed write ends the tween without calling its completion callback.
            s->killed = true;
            continue;
        } catch (...) {
            Log::Error("tween failed");
            s->killed = true;
            continue;
        }
        if (finished) {
            // Set before the callback runs, so inside it IsActive is already false and ActiveCount
            // leaves this tween out.
            s->killed = true;
            if (s->onComplete) {
                try {
                    s->onComplete();
                } catch (const std::exception& e) {
                    Log::Error(std::string("tween completion failed: ") + e.what());
                } catch (...) {
                    Log::Error("tween completion failed");
                }
            }
        }
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& s) { return s->killed; }), v.end());
}

} // namespace Tweens
