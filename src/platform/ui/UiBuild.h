// Quick construction of UI objects with their RectTransform, for scene builders.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/VariableJoystick.h"

#include <string>

// Where an element sits in its parent: anchors (fractions), pivot, then offset and size in reference pixels.
struct UiRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0.0f, 0.0f};
    Vector2 size{100.0f, 100.0f};

    // Fixed size centred at an offset from the parent's centre.
    static UiRect Centered(Vector2 position, Vector2 size);
    // Fixed size at a corner or edge point of the parent (anchor = pivot = `at`, e.g. (1, 1) top-right).
    static UiRect At(Vector2 at, Vector2 position, Vector2 size);
    // Covers the parent, inset by `inset` reference pixels.
    static UiRect Fill(float inset = 0.0f);
};

namespace UiBuild {
// A canvas object covering the screen (and an "EventSystem" object when the scene has none yet).
GameObject& Canvas(const std::string& name, int sortingOrder = 0);
// An EventSystem object named "EventSystem".
GameObject& EventSystem(const std::string& name = "EventSystem");
// An image-backed panel; traced (its activation goes to the trace).
GameObject& Panel(GameObject& parent, const std::string& name, const UiRect& rect,
                  Vector4 color = Vector4(0.0f, 0.0f, 0.0f, 0.6f), const std::string& sprite = "");
// A button with an image and a centred label child "<name>Text" (no label when `label` is empty); traced.
GameObject& Button(GameObject& parent, const std::string& name, const std::string& label, const UiRect& rect,
                   const std::string& sprite = "");
GameObject& Text(GameObject& parent, const std::string& name, const std::string& text, const UiRect& rect,
                 int fontSize = 36, TextAnchor alignment = TextAnchor::MiddleCenter, Vector4 color = Vector4(1.0f));
GameObject& Image(GameObject& parent, const std::string& name, const UiRect& rect, const std::string& sprite = "",
                  Vector4 color = Vector4(1.0f));
// A slider with children "Background", "Fill Area/Fill" wired as its fill.
GameObject& Slider(GameObject& parent, const std::string& name, const UiRect& rect, float minValue = 0.0f,
                   float maxValue = 1.0f, float value = 0.0f);
// A joystick background with a "Handle" child.
GameObject& Joystick(GameObject& parent, const std::string& name, const UiRect& rect);
// An empty object with a RectTransform (a container).
GameObject& Rect(GameObject& parent, const std::string& name, const UiRect& rect);
} // namespace UiBuild
