/*
 * Builds the shared buttons, labels, lock icons and slider parts of the menu screens on top of
 * UiBuild, keeping no state between calls. DefineSprites registers pictures by name, and LockIcon,
 * Logo and the buttons refer to those names as plain strings, so a renamed sprite must change in
 * both places. Untraced and Also instead adjust objects that are already built.
 */
#include "scenes/MenuStyle.h"

#include "monetization/BannerClearance.h"
#include "platform/ui/Sprites.h"

void MenuStyle::DefineSprites() {
    Sprites::DefineOnce("MenuButton", Vector4(0.99f, 0.76f, 0.25f, 1.0f), "rounded");
    Sprites::DefineOnce("MenuButtonDark", Vector4(0.55f, 0.36f, 0.22f, 1.0f), "rounded");
    Sprites::DefineOnce("RoundButton", Vector4(0.99f, 0.76f, 0.25f, 1.0f), "circle");
    Sprites::DefineOnce("VideoButton", Vector4(0.35f, 0.75f, 0.35f, 1.0f), "rounded");
    Sprites::DefineOnce("LockButton", Vector4(0.45f, 0.45f, 0.48f, 1.0f), "rounded");
    Sprites::DefineOnce("Logo", Vector4(0.93f, 0.62f, 0.30f, 1.0f), "rounded");
    // The two lock parts are plain white because LockIcon passes their ink colour when it places
    // them.
    Sprites::DefineOnce("LockShackle", Vector4(1.0f), "ring");
    Sprites::DefineOnce("LockBody", Vector4(1.0f), "rounded");
    Sprites::DefineOnce("SwitchOn", Vector4(0.35f, 0.80f, 0.40f, 1.0f), "rounded");
    Sprites::DefineOnce("SwitchOff", Vector4(0.70f, 0.30f, 0.28f, 1.0f), "rounded");
    Sprites::DefineOnce("PanelBox", Vector4(1.0f, 1.0f, 1.0f, 1.0f), "rounded");
}

GameObject& MenuStyle::Button(GameObject& parent, const std::string& name, const std::string& label, const UiRect& rect,
                              std::function<void()> onClick, const std::string& sprite, int fontSize) {
    GameObject& go = UiBuild::Button(parent, name, label, rect, sprite);
    // The leading :: picks the component type, since inside this class Button is the function
    // itself. An empty onClick adds no listener, so a press never calls an empty function.
    if (onClick) go.GetComponent<::Button>()->onClick.AddListener(std::move(onClick));
    if (go.childCount() > 0)
        if (auto* text = go.GetChild(0).GetComponent<::Text>()) {
            // Black on the dark brown reads poorly.
            if (sprite == "MenuButtonDark") text->color = TextLight;
            if (fontSize > 0) text->fontSize = fontSize;
        }
    return go;
}

GameObject& MenuStyle::LockIcon(GameObject& parent, const std::string& name, const UiRect& rect) {
    GameObject& icon = UiBuild::Rect(parent, name, rect);
    const Vector4 ink = TextDark;
    GameObject& shackle = UiBuild::Image(
        icon, name + "Shackle", UiRect::At(Vector2(0.5f, 1.0f), Vector2(0.0f), Vector2(0)), "LockShackle", ink);
    // Both parts were made with zero size, so their anchors alone size them and the lock scales
    // with its rect. In a 200 by 100 icon the shackle is 120 wide from height 40 to 100 and the
    // body 200 wide from 0 to 55, overlapping by 15 so that no gap shows.
    auto* s = shackle.GetComponent<RectTransform>();
    s->anchorMin = Vector2(0.2f, 0.4f);
    s->anchorMax = Vector2(0.8f, 1.0f);
    GameObject& body = UiBuild::Image(icon, name + "Body", UiRect::At(Vector2(0.5f, 0.0f), Vector2(0.0f), Vector2(0)),
                                      "LockBody", ink);
    auto* b = body.GetComponent<RectTransform>();
    b->anchorMin = Vector2(0.0f, 0.0f);
    b->anchorMax = Vector2(1.0f, 0.55f);
    // The parts take no pointer hits, so a press on the lock can reach the button it decorates.
    for (GameObject* part : {&shackle, &body}) part->GetComponent<::Image>()->raycastTarget = false;
    return icon;
}

void MenuStyle::SliderHandleAndValue(::Slider& slider) {
    GameObject& go = slider.gameObject();
    GameObject& handle = UiBuild::Image(go, go.name + "Handle", UiRect::Centered(Vector2(0.0f), Vector2(28, 72)), "",
                                        Vector4(0.98f, 0.95f, 0.85f, 1.0f));
    handle.GetComponent<::Image>()->raycastTarget = false;
    GameObject& value =
        Label(go, go.name + "Value", "", UiRect::At(Vector2(1.0f, 1.0f), Vector2(0, 48), Vector2(110, 44)), 28);
    slider.handleRect = Ref<RectTransform>(*handle.GetComponent<RectTransform>());
    slider.valueText = Ref<::Text>(*value.GetComponent<::Text>());
    // The value text starts empty and the handle starts centred; setting the slider to the value
    // it already has brings both up to date without running the change listeners.
    slider.SetValueWithoutNotify(slider.value());
}

GameObject& MenuStyle::Label(GameObject& parent, const std::string& name, const std::string& text, const UiRect& rect,
                             int fontSize, Vector4 color) {
    return UiBuild::Text(parent, name, text, rect, fontSize, TextAnchor::MiddleCenter, color);
}

GameObject& MenuStyle::Logo(GameObject& parent, const std::string& name, const UiRect& rect) {
    GameObject& logo = UiBuild::Image(parent, name, rect, "Logo");
    UiBuild::Text(logo, name + "Title", "House Mouse", UiRect::Fill(20.0f), 96, TextAnchor::MiddleCenter, TextDark);
    return logo;
}

GameObject& MenuStyle::LoadingGroup(GameObject& canvas) {
    // On the 1920 wide canvas the centre lies at 960 + 400 = 1360, so the group spans x from 910
    // to 1810.
    GameObject& group = UiBuild::Rect(canvas, "LoadingGroup", UiRect::Centered(Vector2(400, 12.5f), Vector2(900, 575)));
    group.SetTraced(false);
    group.AddComponent<BannerClearance>().bigBanner = true;
    return group;
}

void MenuStyle::Untraced(GameObject& root) {
    root.SetTraced(false);
    // Reaches only the children present now, so call it after the page is fully built.
    for (auto& child : root.children()) Untraced(*child);
}

void MenuStyle::Also(GameObject& button, std::function<void()> fn) {
    if (auto* b = button.GetComponent<::Button>()) b->onClick.AddListener(std::move(fn));
}
