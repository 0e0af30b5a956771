// Tweens of scale, local rotation and any float over a duration in scaled time: easings, yoyo loops,
// completion callbacks. A tween dies with its target.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>

class GameObject;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBounce, InBounce, OutCubic, InOutSine };
enum class LoopType { Restart, Yoyo };

float EaseValue(Ease ease, float t);

struct TweenState;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    Tween& SetEase(Ease ease);
    // loops -1 is endless; a yoyo loop plays the same motion backwards on every second cycle.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    Tween& SetUnscaled(bool unscaled = true);
    void Kill();
    bool IsActive() const;

private:
    std::shared_ptr<TweenState> state_;
};

namespace Tweens {
// Uniform scale of the object's transform to `scale`.
Tween ScaleTo(GameObject& target, float scale, float duration);
// Local rotation to Euler angles (degrees), each axis the shortest way.
Tween LocalRotateTo(GameObject& target, const Vector3& euler, float duration);
Tween LocalMoveTo(GameObject& target, const Vector3& position, float duration);
// Any float: read once now by `get`, written every step by `set`; dies with `owner`.
Tween FloatTo(Object& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);
void KillAll(Object& target);
int ActiveCount();
// Engine use.
void StepAll(float scaledDt, float unscaledDt);
} // namespace Tweens
