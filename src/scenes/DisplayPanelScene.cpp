/*
 * Builds the display page once, leaves it hidden, and ties its buttons to a DisplayPanel component
 * on the handler object. The component is created first because the button callbacks bind to it.
 * The widgets follow, and last the component is handed references to the objects it works on. A
 * press runs one of its methods and also the shared click callback.
 */
#include "scenes/DisplayPanelScene.h"

#include "menus/DisplayPanel.h"
#include "monetization/BannerClearance.h"
#include "platform/ui/UiBuild.h"
#include "scenes/MenuStyle.h"

void BuildDisplayPanel(GameObject& canvas, GameObject& handlerObject, GameObject& settings,
                       const std::function<void()>& click) {
    using D = DisplayPanel;
    // The fields are filled at the end of this function, so nothing the component does while being
    // added can rely on them.
    auto& d = handlerObject.AddComponent<DisplayPanel>();
    GameObject& open = MenuStyle::Button(settings, "OpenDisplayBtn", "Display",
                                         UiRect::At(Vector2(1.0f, 0.0f), Vector2(-10, 20), Vector2(200, 110)),
                                         MenuStyle::Call(d, &D::OpenDisplayBtn), "MenuButtonDark", 36);
    MenuStyle::Also(open, click);

    // The same place and size as the settings box, beside the big banner that panel asks for.
    GameObject& panel = UiBuild::Panel(canvas, "DisplayPanel", UiRect::Fill(), MenuStyle::Dim);
    // Centred 430 right of the middle and 820 wide, the box spans 20 to 840 on that side and
    // leaves the left half free.
    GameObject& box = UiBuild::Panel(panel, "DisplayPanelBox", UiRect::Centered(Vector2(430, 40), Vector2(820, 640)),
                                     MenuStyle::BoxColor, "PanelBox");
    box.SetTraced(false);
    box.AddComponent<BannerClearance>().bigBanner = true;
    GameObject& contents = UiBuild::Rect(box, "DisplayPanelContents", UiRect::Fill(30.0f));
    MenuStyle::Label(contents, "DisplayPanelTitle", "Display",
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -20), Vector2(760, 100)), 64);

    // The row fits by its numbers: the label reaches 190 either side of centre, and each 150-wide
    // button starts at 280 - 75 = 205, a gap of 15.
    GameObject& value = MenuStyle::Label(contents, "UiScaleValue", "UI scale 100 %",
                                         UiRect::Centered(Vector2(0, 115), Vector2(380, 90)), 40);
    MenuStyle::Also(MenuStyle::Button(contents, "UiScaleDown", "-",
                                      UiRect::Centered(Vector2(-280, 115), Vector2(150, 90)),
                                      MenuStyle::Call(d, &D::UiScaleDown), "MenuButton", 64),
                    click);
    MenuStyle::Also(MenuStyle::Button(contents, "UiScaleUp", "+", UiRect::Centered(Vector2(280, 115), Vector2(150, 90)),
                                      MenuStyle::Call(d, &D::UiScaleUp), "MenuButton", 64),
                    click);
    // "OFF" here and below is a fixed starting text, not read from a stored setting.
    GameObject& captions = MenuStyle::Button(contents, "CaptionsButton", "Captions: OFF",
                                             UiRect::Centered(Vector2(0, 5), Vector2(600, 90)),
                                             MenuStyle::Call(d, &D::CaptionsBtn), "MenuButton", 40);
    MenuStyle::Also(captions, click);
    GameObject& motion = MenuStyle::Button(contents, "ReducedMotionButton", "Reduced motion: OFF",
                                           UiRect::Centered(Vector2(0, -95), Vector2(600, 90)),
                                           MenuStyle::Call(d, &D::ReducedMotionBtn), "MenuButton", 40);
    MenuStyle::Also(motion, click);
    MenuStyle::Also(MenuStyle::Button(contents, "CloseDisplayBtn", "Back",
                                      UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 20), Vector2(320, 110)),
                                      MenuStyle::Call(d, &D::CloseDisplayBtn), "MenuButtonDark"),
                    click);
    panel.SetActive(false);
    // Out of the traced snapshot: scripts tap these by name all the same, and a run that never opens the page
    // records what it did before there was one.
    MenuStyle::Untraced(panel);
    // The open button sits under the settings contents, not under the panel, so it needs its own
    // call.
    MenuStyle::Untraced(open);

    d.Panel = Ref<GameObject>(panel);
    // Climbs from the contents through their box to the whole page, the nesting used above;
    // `settings` must keep two ancestors.
    d.SettingsPage = Ref<GameObject>(*settings.parent()->parent());
    d.UiScaleValue = Ref<Text>(value.GetComponent<Text>());
    d.CaptionsButton = Ref<Button>(captions.GetComponent<Button>());
    d.ReducedMotionButton = Ref<Button>(motion.GetComponent<Button>());
}
