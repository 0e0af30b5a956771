// A horizontal value bar: range, whole-number option, value-changed listeners and a fill child.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

class Slider : public Component {
    HM_COMPONENT(Slider)
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true; // drags set the value when true
    SliderEvent onValueChanged;
    Ref<RectTransform> fillRect; // stretched from the left to the value's fraction
    // Optional: a handle centred at the value's place, and a text showing the value (whole numbers as such), so
    // the value reads without judging a colour's length.
    Ref<RectTransform> handleRect;
    Ref<Text> valueText;

    float value() const { return value_; }
    // Clamps to [minValue, maxValue] (rounded when wholeNumbers); listeners run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Sets the value from a pointer at screen x over the slider's rectangle.
    void DragTo(Vector2 screenPoint);

    void OnEnable() override { UpdateVisuals(); }

private:
    float Clamped(float v) const;
    void UpdateVisuals();
    float value_ = 0.0f;
};

// Tweens the slider's value to `to` over `duration` seconds of scaled time; the listeners see every step.
Tween TweenSliderValue(Slider& slider, float to, float duration);
