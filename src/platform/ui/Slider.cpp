/*
 * Holds a clamped value and shows it through optional fill, handle and text objects. Drags and
 * tweens end in SetValue, which notifies listeners on a change; SetValueWithoutNotify only
 * refreshes the visuals.
 */
#include "platform/ui/Slider.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

float Slider::Clamped(float v) const {
    // A reversed range works too: minValue 10 and maxValue 0 clamp to 0..10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float nv = Clamped(v);
    // Stopping on an equal value also ends the recursion when a listener sets the same value
    // again.
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamped(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    if (range == 0.0f) return 0.0f;
    // In a reversed range the signs cancel: 7.5 on 10..0 is -2.5 / -10 = 0.25.
    return Mathf::Clamp01((value_ - minValue) / range);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::DragTo(Vector2 screenPoint) {
    if (!interactable) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    if (r.width <= 0.0f) return;
    SetNormalizedValue((screenPoint.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
    if (fillRect) {
        fillRect->anchorMin = Vector2(0.0f, 0.0f);
        fillRect->anchorMax = Vector2(normalizedValue(), 1.0f);
    }
    if (handleRect) {
        // Equal anchors pin the handle to a point: 3 on 0..4 puts it at 0.75.
        handleRect->anchorMin = handleRect->anchorMax = Vector2(normalizedValue(), 0.5f);
        handleRect->anchoredPosition = Vector2(0.0f);
    }
    if (valueText) {
        char shown[32];
        std::snprintf(shown, sizeof shown, wholeNumbers ? "%.0f" : "%.2f", static_cast<double>(value_));
        valueText->text = shown;
    }
}

Tween TweenSliderValue(Slider& slider, float to, float duration) {
    // The Ref lets the callbacks outlive the slider: reads then give 0 and writes do nothing.
    Ref<Slider> ref(slider);
    return Tweens::FloatTo(
        slider, [ref] { return ref ? ref->value() : 0.0f; },
        [ref](float v) {
            if (ref) ref->SetValue(v);
        },
        to, duration);
}
