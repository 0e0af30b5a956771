/*
 * Builds the main menu in one pass: the main panel, then Settings, the Controls page, the display
 * panel, the help and the exit question. Presses go to two components, MainMenuHandler for the
 * menu itself and ControlsPage for the key and pad bindings, and the shared click callback is
 * added beside a button's own action. The order matters: the handler exists before the buttons
 * that bind to it, and the Settings panel before the Controls page that refers to it. The panels
 * made here start inactive, and the handler receives its references to them at the end.
 */
#include "scenes/MainMenuScene.h"
#include "monetization/BannerClearance.h"

#include "menus/ControlsPage.h"
#include "menus/ControlsText.h"
#include "menus/MainMenuHandler.h"
#include "menus/MenuKeys.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "scenes/DisplayPanelScene.h"
#include "scenes/MenuStyle.h"
#include "sound/AudioClipsSource.h"
#include "state/GameAssets.h"

namespace {
using H = MainMenuHandler;

// Panel boxes sit right of centre: the big banner the panels ask for takes the bottom-left of the screen and
// the banner the bottom centre.
const Vector2 kBoxCentre(430.0f, 40.0f);

// A dimmed full-screen panel whose first child is the box and whose box's first child holds the contents;
// both start at scale 0 so the opening animation grows them.
GameObject& AnimatedPanel(GameObject& canvas, const std::string& name, const std::string& title, Vector2 boxSize,
                          GameObject*& contentsOut) {
    // The dimmed panel is what gets switched on and off, while the box and contents inside it are
    // what the animation scales. A child added to the box ahead of the contents would take the
    // first place that the animation relies on.
    GameObject& panel = UiBuild::Panel(canvas, name, UiRect::Fill(), MenuStyle::Dim);
    GameObject& box =
        UiBuild::Panel(panel, name + "Box", UiRect::Centered(kBoxCentre, boxSize), MenuStyle::BoxColor, "PanelBox");
    box.SetTraced(false);
    box.AddComponent<BannerClearance>().bigBanner = true;
    box.transform().localScale = Vector3(0.0f);
    GameObject& contents = UiBuild::Rect(box, name + "Contents", UiRect::Fill(30.0f));
    contents.transform().localScale = Vector3(0.0f);
    MenuStyle::Label(contents, name + "Title", title,
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -20), Vector2(760, 100)), 64);
    // Switched off last, once its parts are in place, so the screen opens on the main panel alone.
    panel.SetActive(false);
    // The caller gets two objects: the contents through this pointer, to fill with controls, and
    // the panel as the return value, to show and hide.
    contentsOut = &contents;
    return panel;
}

// The Controls page: the keys in a column on the left; the pad's buttons, the look and sprint settings and the
// page's own actions on the right. Shown over Settings at once, like the exit question.
GameObject& ControlsPanel(GameObject& canvas, GameObject& settingPanel, const std::function<void()>& click) {
    // The box keeps its normal scale, unlike the one in AnimatedPanel, so switching the panel on
    // is enough to show it. The ControlsPage component sits on the panel itself and holds
    // references both to it and to the Settings panel it was opened from.
    GameObject& panel = UiBuild::Panel(canvas, "ControlsPanel", UiRect::Fill(), MenuStyle::Dim);
    GameObject& box = UiBuild::Panel(panel, "ControlsPanelBox", UiRect::Centered(Vector2(380, 40), Vector2(1100, 960)),
                                     MenuStyle::BoxColor, "PanelBox");
    box.SetTraced(false);
    box.AddComponent<BannerClearance>().bigBanner = true;
    auto& page = panel.AddComponent<ControlsPage>();
    page.Panel = Ref<GameObject>(panel);
    page.SettingPanel = Ref<GameObject>(settingPanel);
    MenuStyle::Label(box, "ControlsPanelTitle", "Controls",
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -20), Vector2(760, 90)), 60);
    // The page's buttons are all made here, so they share the text size and the click callback,
    // and differ in place, size, action and, if asked, sprite. Positions are measured from the
    // centre of the box.
    const auto button = [&](const std::string& name, const std::string& label, Vector2 at, Vector2 size,
                            std::function<void()> fn, const char* sprite = "MenuButtonDark") -> GameObject& {
        GameObject& go = MenuStyle::Button(box, name, label, UiRect::Centered(at, size), std::move(fn), sprite, 30);
        MenuStyle::Also(go, click);
        return go;
    };
    // A button's caption is the Text on its first child. The page keeps a reference to it for
    // captions that depend on the settings; a button without children gives an empty reference
    // instead of a failing lookup.
    const auto labelOf = [](GameObject& go) {
        return go.childCount() > 0 ? Ref<Text>(go.GetChild(0).GetComponent<Text>()) : Ref<Text>();
    };
    using A = ControlSettings::Action;
    // Rows are 58 high and 64 apart, which leaves 6 between them. Row k is centred at 340 - 64k,
    // so in a box 960 high the thirteenth row ends at -457, just inside the lower edge at -480; a
    // fourteenth would fall outside it.
    float y = 340.0f;
    for (const auto& info : ControlSettings::Actions()) {
        // The index is read before the row is pushed, so it is the place the row is about to take
        // in page.rows, and the button passes that same number to Choose. Anything pushed between
        // these two steps, or a later reordering of the list, would make a button choose the wrong
        // row.
        const int index = static_cast<int>(page.rows.size());
        GameObject& row = button(std::string("Bind") + info.name, info.label, Vector2(-260, y), Vector2(500, 58),
                                 MenuStyle::Call(page, &ControlsPage::Choose, index));
        page.rows.push_back({info.action, false, labelOf(row)});
        y -= 64.0f;
    }
    // The pad's column starts again at the top, beside the keys. Its four rows are centred at 340,
    // 276, 212 and 148, so the last ends at 119, above the look speed line whose top is at 89.
    y = 340.0f;
    for (A action : {A::Sprint, A::Attack, A::Act, A::Pause}) {
        const auto& info = ControlSettings::Info(action);
        // Numbering carries on from the key rows, as both kinds share one list: after n key rows
        // the first pad row is n. The flag pushed below, true here and false above, tells the two
        // kinds apart.
        const int index = static_cast<int>(page.rows.size());
        GameObject& row = button(std::string("PadBind") + info.name, info.label, Vector2(270, y), Vector2(480, 58),
                                 MenuStyle::Call(page, &ControlsPage::Choose, index));
        page.rows.push_back({info.action, true, labelOf(row)});
        y -= 64.0f;
    }
    // The minus button spans 30 to 140, the value 145 to 395 and the plus button 400 to 510, so
    // together they are as wide as the 480 wide buttons above and below them.
    button("LookSensitivityDown", "-", Vector2(85, 60), Vector2(110, 58),
           MenuStyle::Call(page, &ControlsPage::SensitivityDown));
    button("LookSensitivityUp", "+", Vector2(455, 60), Vector2(110, 58),
           MenuStyle::Call(page, &ControlsPage::SensitivityUp));
    page.SensitivityLabel = Ref<Text>(*MenuStyle::Label(box, "LookSensitivityValue", "Look speed",
                                                        UiRect::Centered(Vector2(270, 60), Vector2(250, 58)), 30)
                                           .GetComponent<Text>());
    page.InvertLabel = labelOf(button("InvertLookYBtn", "Invert look", Vector2(270, -6), Vector2(480, 58),
                                      MenuStyle::Call(page, &ControlsPage::ToggleInvert)));
    page.SprintLabel = labelOf(button("SprintModeBtn", "Sprint", Vector2(270, -72), Vector2(480, 58),
                                      MenuStyle::Call(page, &ControlsPage::ToggleSprintMode)));
    page.Status = Ref<Text>(
        *MenuStyle::Label(box, "ControlsStatus", " ", UiRect::Centered(Vector2(270, -170), Vector2(480, 120)), 28)
             .GetComponent<Text>());
    button("ResetControlsBtn", "Reset to defaults", Vector2(270, -276), Vector2(480, 58),
           MenuStyle::Call(page, &ControlsPage::ResetDefaults));
    GameObject& close = button("CloseControlsBtn", "Close", Vector2(270, -380), Vector2(320, 90),
                               MenuStyle::Call(page, &ControlsPage::Close));
    page.CloseButton = Ref<Button>(*close.GetComponent<Button>());
    MenuStyle::Untraced(panel);
    panel.SetActive(false);
    return panel;
}
} // namespace

void BuildMainMenuScene(Scene& /*scene*/) {
    // Comes first because the code below asks for sprites by name, both through Sprites::Get and
    // when it creates buttons.
    MenuStyle::DefineSprites();

    GameObject::Create("Main Camera").AddComponent<Camera>().backgroundColor = MenuStyle::Backdrop;
    GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().AssignClipsFromAssets();

    GameObject& handlerObject = GameObject::Create("MainMenuHandler");
    auto& h = handlerObject.AddComponent<MainMenuHandler>();
    // Escape closes the open panel, else asks whether to leave.
    handlerObject.AddComponent<FocusNavigator>();
    // These strings are the names given to buttons, so renaming a button means changing it here as
    // well. The Controls page opens over Settings, so its close button is listed before that of
    // Settings; the button that opens the exit question is last, as the choice when no panel is
    // open.
    handlerObject.AddComponent<MenuKeys>().backButtons = {"CloseDisplayBtn", "CloseControlsBtn", "CloseSettingsBtn",
                                                          "CloseInfoBtn",    "CloseExitPanel",   "OpenExitPanel"};
    h.Gdata = &GameAssets::gameData();
    h.RateUsAndriod = "https://play.google.com/store/apps/details?id=com.quillmont.housemouse";
    h.RateUsiOS = "https://apps.apple.com/app/id0000000000";
    h.privacyPolicy = "https://quillmont.example/housemouse/privacy-policy";
    // Both switches draw on the same pair of sprites, one for on and one for off. The buttons
    // themselves are created further down with the on sprite.
    h.EffectButtonEnable = Sprites::Get("SwitchOn");
    h.EffectButtonDisable = Sprites::Get("SwitchOff");
    h.SoundButtonEnable = Sprites::Get("SwitchOn");
    h.SoundButtonDisable = Sprites::Get("SwitchOff");

    // One callback shared by the whole screen: MenuStyle::Also adds it to a button next to the
    // button's own action, and the Controls and display panels receive it for their buttons too.
    auto click = MenuStyle::Call(h, &H::GenericBtnClick);

    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Panel(canvas, "Background", UiRect::Fill(), MenuStyle::Backdrop).SetTraced(false);

    // Main panel: logo, play, and the row of smaller actions.
    GameObject& main = UiBuild::Panel(canvas, "MainPanel", UiRect::Fill(), Vector4(0.0f));
    GameObject& logo = MenuStyle::Logo(main, "Logo", UiRect::Centered(Vector2(0, 290), Vector2(820, 280)));
    logo.AddComponent<BannerClearance>().onlyWhenScaledUp = true;
    GameObject& play =
        MenuStyle::Button(main, "PlayButton", "PLAY", UiRect::Centered(Vector2(0, 20), Vector2(480, 160)),
                          MenuStyle::Call(h, &H::OpenCharacterSelectionPanel), "MenuButton", 72);
    MenuStyle::Also(play, click);
    // Each entry pairs a button with the handler method it calls. A member pointer names the
    // method without an object; the loop below binds it to h, so a method used here must take no
    // arguments and return nothing.
    struct Small {
        const char* name;
        const char* label;
        void (H::*op)();
    };
    const Small row[] = {{"OpenSettingsBtn", "Settings", &H::OpenSettingsBtn},
                         {"OpenInfoBtn", "Info", &H::OpenInfoBtn},
                         {"RateUsBtn", "Rate Us", &H::RateUsBtn},
                         {"PrivacyPolicyBtn", "Privacy", &H::PrivacyPolicyBtn},
                         {"OpenExitPanel", "Exit", &H::OpenExitPanel}};
    // The row stays above the banner at the bottom of the screen, and on it whole at a larger UI scale.
    GameObject& rowBox = UiBuild::Rect(main, "SmallButtonsRow", UiRect::Centered(Vector2(0, -200), Vector2(1660, 110)));
    rowBox.SetTraced(false);
    rowBox.AddComponent<BannerClearance>().onlyWhenScaledUp = true;
    // Five buttons 300 wide at a step of 340 have their centres at -680, -340, 0, 340 and 680.
    // They reach from -830 to 830, which is exactly the 1660 of the row's box, so another button
    // needs a new start, step and box width.
    float x = -680.0f;
    for (const auto& b : row) {
        GameObject& go = MenuStyle::Button(rowBox, b.name, b.label, UiRect::Centered(Vector2(x, 0), Vector2(300, 110)),
                                           MenuStyle::Call(h, b.op), "MenuButtonDark");
        MenuStyle::Also(go, click);
        x += 340.0f;
    }
    // The 0 in the name and in the call matches this button's place in h.WatchVideoBtn, filled at
    // the end of the function.
    GameObject& video = MenuStyle::Button(main, "WatchVideoBtn0", "Free Video",
                                          UiRect::At(Vector2(1.0f, 1.0f), Vector2(-40, -40), Vector2(320, 110)),
                                          MenuStyle::Call(h, &H::WatchVideo, 0), "VideoButton");
    MenuStyle::Also(video, click);

    // Settings: the two switches, each with its volume beside it.
    GameObject* settings = nullptr;
    // AnimatedPanel sets the settings pointer, which is null until then, so everything that
    // dereferences it has to come after this call.
    GameObject& settingPanel = AnimatedPanel(canvas, "SettingPanel", "Settings", Vector2(820, 640), settings);
    GameObject& music =
        MenuStyle::Button(*settings, "MusicButton", "Music", UiRect::Centered(Vector2(-170, 90), Vector2(380, 130)),
                          MenuStyle::Call(h, &H::MusicEnableBtn), "SwitchOn");
    GameObject& effects = MenuStyle::Button(*settings, "EffectsButton", "Effects",
                                            UiRect::Centered(Vector2(-170, -70), Vector2(380, 130)),
                                            MenuStyle::Call(h, &H::EffectsEnableBtn), "SwitchOn");
    // Places a caption and a slider beside a switch centred at the same y. For y = 90 the caption
    // spans 106 to 150 and the slider 48 to 96, both within the switch's 25 to 155. The returned
    // reference goes to the handler, which needs it to reach the slider later.
    auto volumeSlider = [&](const char* name, float y, void (H::*changed)(float)) {
        MenuStyle::Label(*settings, std::string(name) + "Label", "Volume",
                         UiRect::Centered(Vector2(215, y + 38), Vector2(310, 44)), 28);
        GameObject& go = UiBuild::Slider(*settings, name, UiRect::Centered(Vector2(215, y - 18), Vector2(310, 48)),
                                         0.0f, 100.0f, 100.0f);
        auto* slider = go.GetComponent<Slider>();
        slider->wholeNumbers = true;
        MenuStyle::SliderHandleAndValue(*slider);
        // The method pointer is captured by value because it is a parameter that ends with this
        // call, while the listener stays with the slider. The handler is captured by reference, so
        // it has to live as long as the slider can report changes. Listening starts only here, so
        // creating the slider with its value of 100 does not reach the handler.
        slider->onValueChanged.AddListener([&h, changed](float v) { (h.*changed)(v); });
        return Ref<Slider>(*slider);
    };
    h.MusicSlider = volumeSlider("MusicVolumeSlider", 90, &H::MusicVolumeChanged);
    h.EffectsSlider = volumeSlider("EffectsVolumeSlider", -70, &H::EffectsVolumeChanged);
    MenuStyle::Also(music, click);
    MenuStyle::Also(effects, click);
    MenuStyle::Also(MenuStyle::Button(*settings, "CloseSettingsBtn", "Close",
                                      UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 20), Vector2(320, 110)),
                                      MenuStyle::Call(h, &H::CloseSettingsBtn), "MenuButtonDark"),
                    click);
    // Sits between two dependencies: the page needs the Settings panel, and the button below binds
    // to the ControlsPage component found on the panel returned here.
    GameObject& controlsPanel = ControlsPanel(canvas, settingPanel, click);
    GameObject& openControls = MenuStyle::Button(
        *settings, "OpenControlsBtn", "Controls", UiRect::At(Vector2(0.0f, 0.0f), Vector2(10, 20), Vector2(200, 110)),
        MenuStyle::Call(*controlsPanel.GetComponent<ControlsPage>(), &ControlsPage::Open), "MenuButtonDark", 36);
    MenuStyle::Also(openControls, click);
    MenuStyle::Untraced(openControls);

    BuildDisplayPanel(canvas, handlerObject, *settings, click);

    // Information.
    GameObject* info = nullptr;
    GameObject& infoPanel = AnimatedPanel(canvas, "InfoPanel", "How to play", Vector2(880, 700), info);
    // Shared ending of both help texts, for keys and for the controller. It starts with a space
    // because it is appended straight after a full stop.
    const std::string goal = " Eat, pick up and burn what each level asks for, keep away from traps and enemies, "
                             "and beat the clock.";
    // The names in braces are placeholders for the player's current controls, so the text must not
    // spell out a key that can be rebound.
    const std::string keys = "Steer the mouse with the joystick or {Key.Forward} {Key.Left} {Key.Back} {Key.Right} / "
                             "the arrow keys; drag on the right half of the screen, or hold the right mouse button, "
                             "to look around ({Key.LookLeft} and {Key.LookRight} turn too). {Hold} {Key.Sprint} or tap "
                             "RUN to sprint, press {Key.Act} for Eat, Pick or Burn, {Key.Attack} to strike once you "
                             "hold a stick or a knife, {Key.Pause} to pause." +
                             goal;
    GameObject& infoText = MenuStyle::Label(*info, "InfoText", ControlsText::Filled(keys),
                                            UiRect::Centered(Vector2(0, 30), Vector2(800, 440)), 32);
    // The same help in the controller's buttons once the player uses one.
    auto& controls = infoText.AddComponent<ControlsText>();
    // The component gets the text with its placeholders, not the filled result shown at first; a
    // filled text would have no names left to replace when the controls change.
    controls.keysText = keys;
    controls.padText = "Steer the mouse with the left stick; the right stick looks around. {Hold} {Pad.Sprint} to "
                       "sprint, press {Pad.Act} for Eat, Pick or Burn, {Pad.Attack} to strike once you hold a stick "
                       "or a knife, {Pad.Pause} to pause; in the menus the d-pad moves between buttons and A "
                       "presses." +
                       goal;
    MenuStyle::Also(MenuStyle::Button(*info, "CloseInfoBtn", "Close",
                                      UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 20), Vector2(320, 110)),
                                      MenuStyle::Call(h, &H::CloseInfoBtn), "MenuButtonDark"),
                    click);

    // Exit confirmation, shown over the main panel without animation.
    GameObject& exitPanel = UiBuild::Panel(canvas, "ExitPanel", UiRect::Fill(), MenuStyle::Dim);
    // Uses the same centre as the animated boxes but is built directly, with its controls straight
    // in the box, as there is no separate contents object to scale.
    GameObject& exitBox = UiBuild::Panel(exitPanel, "ExitPanelBox", UiRect::Centered(kBoxCentre, Vector2(820, 460)),
                                         MenuStyle::BoxColor, "PanelBox");
    exitBox.SetTraced(false);
    exitBox.AddComponent<BannerClearance>().bigBanner = true;
    MenuStyle::Label(exitBox, "ExitPanelTitle", "Leave the house?",
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -40), Vector2(760, 100)), 60);
    // The two answers are 260 wide and centred 170 to either side, which leaves 80 between them.
    MenuStyle::Also(MenuStyle::Button(exitBox, "ApplicationQuit", "Yes",
                                      UiRect::Centered(Vector2(-170, -80), Vector2(260, 110)),
                                      MenuStyle::Call(h, &H::ApplicationQuit)),
                    click);
    MenuStyle::Also(MenuStyle::Button(exitBox, "CloseExitPanel", "No",
                                      UiRect::Centered(Vector2(170, -80), Vector2(260, 110)),
                                      MenuStyle::Call(h, &H::CloseExitPanel), "MenuButtonDark"),
                    click);
    exitPanel.SetActive(false);

    // The remaining references are handed over once all the objects exist; the sliders were stored
    // where they were made. A panel or button the handler is to control must be assigned here, as
    // creating it does not make it known to the handler.
    h.MainPanel = Ref<GameObject>(main);
    h.SettingPanel = Ref<GameObject>(settingPanel);
    h.InfoPanel = Ref<GameObject>(infoPanel);
    h.ExitPanel = Ref<GameObject>(exitPanel);
    h.PlayButton = Ref<Button>(play.GetComponent<Button>());
    h.MusicButton = Ref<Button>(music.GetComponent<Button>());
    h.EffectsButton = Ref<Button>(effects.GetComponent<Button>());
    h.WatchVideoBtn = {Ref<Button>(video.GetComponent<Button>())};
    h.Logo = Ref<Image>(logo.GetComponent<Image>());
}
