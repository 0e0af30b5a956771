/*
 * Builds ready-wired UI objects in code and returns them by reference, so a caller can nest one
 * under another. Elements with a parent are created through Rect, which hands the UiRect to Place;
 * the builders then add components to that object. Canvas starts a tree at the scene root and adds
 * an event system when its scene has none. Builders share names with components, so inside the
 * namespace `::Image` is the component and `Image` the function.
 */
#include "platform/ui/UiBuild.h"

#include "platform/core/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Sprites.h"

UiRect UiRect::Centered(Vector2 position, Vector2 size) {
    UiRect r;
    r.position = position;
    r.size = size;
    return r;
}

UiRect UiRect::At(Vector2 at, Vector2 position, Vector2 size) {
    UiRect r;
    r.anchorMin = r.anchorMax = r.pivot = at;
    r.position = position;
    r.size = size;
    return r;
}

// The anchors span the parent, so size is a difference from the parent's size: an inset of 8 gives
// -16 on each axis. With the pivot at the centre that leaves 8 on each side.
UiRect UiRect::Fill(float inset) {
    UiRect r;
    r.anchorMin = Vector2(0.0f);
    r.anchorMax = Vector2(1.0f);
    r.size = Vector2(-2.0f * inset);
    return r;
}

namespace {
// Reuses a RectTransform the object already has, so placing never adds a second one.
RectTransform& Place(GameObject& go, const UiRect& rect) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) rt = &go.AddComponent<RectTransform>();
    rt->Anchor(rect.anchorMin, rect.anchorMax, rect.pivot);
    rt->SetRect(rect.position, rect.size);
    return *rt;
}

const Sprite* SpriteOrNone(const std::string& name) {
    return name.empty() ? nullptr : Sprites::Get(name);
}

// Built-in pictures of the stick, defined on first use unless the game defined its own.
const Sprite* BuiltIn(const std::string& name, const std::string& shape) {
    return Sprites::DefineOnce(name, Vector4(1.0f), shape);
}

// A null scene counts as having no event system, so Canvas then creates one.
bool SceneHasEventSystem(const Scene* scene) {
    if (!scene) return false;
    for (auto& root : scene->roots())
        if (!root->GetComponentsInChildren<::EventSystem>(true).empty()) return true;
    return false;
}
} // namespace

namespace UiBuild {

GameObject& Canvas(const std::string& name, int sortingOrder) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    go.AddComponent<::Canvas>().sortingOrder = sortingOrder;
    // This is the builder below with its default name, not the component. UiInput answers
    // "blocked" to taps while no event system is current.
    if (!SceneHasEventSystem(go.scene())) EventSystem();
    return go;
}

GameObject& EventSystem(const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<::EventSystem>();
    return go;
}

GameObject& Rect(GameObject& parent, const std::string& name, const UiRect& rect) {
    GameObject& go = GameObject::Create(name, &parent);
    Place(go, rect);
    return go;
}

GameObject& Panel(GameObject& parent, const std::string& name, const UiRect& rect, Vector4 color,
                  const std::string& sprite) {
    GameObject& go = Rect(parent, name, rect);
    auto& img = go.AddComponent<::Image>();
    img.color = color;
    img.sprite = SpriteOrNone(sprite);
    go.SetTraced(true);
    return go;
}

GameObject& Button(GameObject& parent, const std::string& name, const std::string& label, const UiRect& rect,
                   const std::string& sprite) {
    GameObject& go = Rect(parent, name, rect);
    // This image catches the press. The label drawn over it does not, because Text turns
    // raycastTarget off in its constructor.
    auto& img = go.AddComponent<::Image>();
    img.sprite = SpriteOrNone(sprite);
    auto& b = go.AddComponent<::Button>();
    b.targetGraphic = Ref<::Image>(img);
    if (!label.empty())
        Text(go, name + "Text", label, UiRect::Fill(8.0f), 40, TextAnchor::MiddleCenter, Vector4(0, 0, 0, 1));
    go.SetTraced(true);
    return go;
}

GameObject& Text(GameObject& parent, const std::string& name, const std::string& text, const UiRect& rect, int fontSize,
                 TextAnchor alignment, Vector4 color) {
    GameObject& go = Rect(parent, name, rect);
    auto& t = go.AddComponent<::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    return go;
}

GameObject& Image(GameObject& parent, const std::string& name, const UiRect& rect, const std::string& sprite,
                  Vector4 color) {
    GameObject& go = Rect(parent, name, rect);
    auto& img = go.AddComponent<::Image>();
    img.sprite = SpriteOrNone(sprite);
    img.color = color;
    return go;
}

GameObject& Slider(GameObject& parent, const std::string& name, const UiRect& rect, float minValue, float maxValue,
                   float value) {
    GameObject& go = Rect(parent, name, rect);
    auto& bg = Image(go, "Background", UiRect::Fill(), "", Vector4(0.2f, 0.2f, 0.2f, 1.0f));
    // The background takes the raycast for the whole slider; UiInput then climbs from it to the
    // Slider on the parent object.
    bg.GetComponent<::Image>()->raycastTarget = true;
    GameObject& area = Rect(go, "Fill Area", UiRect::Fill());
    GameObject& fill = Image(area, "Fill", UiRect::Fill(), "", Vector4(0.3f, 0.8f, 0.3f, 1.0f));
    fill.GetComponent<::Image>()->raycastTarget = false;
    auto& s = go.AddComponent<::Slider>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.fillRect = Ref<RectTransform>(*fill.GetComponent<RectTransform>());
    // With a zero sizeDelta the fill's size comes from its anchors alone.
    fill.GetComponent<RectTransform>()->sizeDelta = Vector2(0.0f);
    // The value goes in last, when the range and the fill rectangle are already set.
    s.SetValueWithoutNotify(value);
    return go;
}

GameObject& Joystick(GameObject& parent, const std::string& name, const UiRect& rect) {
    GameObject& go = Rect(parent, name, rect);
    auto& bg = go.AddComponent<::Image>();
    bg.color = Vector4(1.0f, 1.0f, 1.0f, 0.35f);
    bg.sprite = BuiltIn("JoystickBackground", "ring");
    // A 200 by 200 stick gets a 90 by 90 handle. This reads rect.size directly, so it expects a
    // fixed-size rect rather than a stretched one.
    Vector2 handleSize = rect.size * 0.45f;
    GameObject& h =
        Image(go, "Handle", UiRect::Centered(Vector2(0.0f), handleSize), "", Vector4(1.0f, 1.0f, 1.0f, 0.8f));
    h.GetComponent<::Image>()->sprite = BuiltIn("JoystickHandle", "circle");
    auto& j = go.AddComponent<VariableJoystick>();
    j.handle = Ref<RectTransform>(*h.GetComponent<RectTransform>());
    return go;
}

} // namespace UiBuild
