#include "scenes/GamePlayUi.h"
#include "monetization/BannerClearance.h"
#include "scenes/GuidanceLook.h"

#include "actors/MouseController.h"
#include "level/CaptionBoard.h"
#include "level/ControlsHintRow.h"
#include "level/FightHud.h"
#include "level/GamePlayHandler.h"
#include "level/GamePlayKeys.h"
#include "level/HudElement.h"
#include "level/HudRects.h"
#include "level/TextOutline.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "scenes/GamePlayIcons.h"
#include "scenes/MenuStyle.h"
#include "state/ControlSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace {
const Vector4 kBox{0.12f, 0.14f, 0.22f, 0.94f};
const Vector4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
const Vector4 kLight{1.0f, 0.97f, 0.9f, 1.0f};
const Vector4 kOutline{0.05f, 0.06f, 0.1f, 0.9f};
// The counter's icon (110) and its labels beside it (12 + 70 + 90).
const Vector2 kCounter(290.0f, 110.0f);
// The controls the line names, as the keys and as a game controller's buttons call them: the bound ones, in the
// line's short words while the defaults are bound.
std::vector<ControlsHintRow::Entry> HintEntries() {
    using C = ControlsHintRow::Control;
    using A = ControlSettings::Action;
    const auto key = [](A a, const char* shortText) {
        return ControlSettings::Key(a) == ControlSettings::Info(a).key ? std::string(shortText)
                                                                       : ControlSettings::KeyText(a);
    };
    const auto pad = [](A a, const char* shortText) {
        return ControlSettings::Pad(a) == ControlSettings::Info(a).pad ? std::string(shortText)
                                                                       : ControlSettings::PadText(a);
    };
    std::string move;
    for (A a : {A::Forward, A::Left, A::Back, A::Right}) move += ControlSettings::KeyText(a);
    return {
        {C::Move, move + " move", "L stick move"},
        {C::Look, "drag look", "R stick look"},
        {C::Act, key(A::Act, "E") + " act", pad(A::Act, "A") + " act"},
        {C::Attack, key(A::Attack, "Space") + " strike", pad(A::Attack, "X") + " strike"},
        {C::Sprint, key(A::Sprint, "Shift") + " sprint", pad(A::Sprint, "LB") + " sprint"},
        {C::Pause, key(A::Pause, "Esc") + " pause", pad(A::Pause, "Start") + " pause"},
    };
}

void DefineSprites() {
    MenuStyle::DefineSprites();
    if (!Sprites::Find("CaptionArrow"))
        Sprites::Define(GuidanceLook::OutlinedTriangle("CaptionArrow", Vector4(1.0f, 0.9f, 0.3f, 1.0f), 1.0f));
    Sprites::DefineOnce("ActionButton", Vector4(0.98f, 0.80f, 0.26f, 1.0f), "circle");
    Sprites::DefineOnce("AttackButton", Vector4(0.90f, 0.35f, 0.30f, 1.0f), "circle");
    Sprites::DefineOnce("SprintButton", Vector4(1.0f, 1.0f, 1.0f, 1.0f), "circle");
    Sprites::DefineOnce("HudButton", Vector4(0.95f, 0.95f, 0.95f, 0.9f), "rounded");
    Sprites::DefineOnce("InfoBar", Vector4(0.08f, 0.10f, 0.16f, 0.78f), "rounded");
    Sprites::DefineOnce("HealthBarBack", Vector4(0.03f, 0.035f, 0.06f, 1.0f), "rounded");
    GamePlayIcons::Define();
}

UIManager* Ui() {
    return UIManager::instance.get();
}

std::function<void()> UiOp(void (UIManager::*op)()) {
    return [op] {
        if (auto* ui = Ui()) (ui->*op)();
    };
}

std::function<void()> MouseOp(void (MouseController::*op)()) {
    return [op] {
        auto* gp = GamePlayHandler::instance.get();
        if (!gp || !gp->Player) return;
        if (auto* mouse = gp->Player->GetComponent<MouseController>()) (mouse->*op)();
    };
}

// One swing at a time: a press while the last swing is still under way does nothing, so hits land at the pace
// of the swing, not of the tapping finger or a held key's repeats. Shared by the two weapon buttons.
constexpr double kSwingEvery = 0.4;

std::function<void()> Swing() {
    auto last = std::make_shared<double>(-1e9);
    return [last] {
        double now = Time::time();
        if (now - *last < kSwingEvery) return;
        *last = now;
        MouseOp (&MouseController::Attack)();
    };
}

// A button whose first listener is the click sound, then `action`.
Button& PanelButton(GameObject& parent, const std::string& name, const std::string& label, const UiRect& rect,
                    std::function<void()> action, const std::string& sprite = "MenuButton") {
    GameObject& go = UiBuild::Button(parent, name, label, rect, sprite);
    auto& b = *go.GetComponent<Button>();
    b.onClick.AddListener(UiOp(&UIManager::GenericBtnClick));
    if (action) b.onClick.AddListener(std::move(action));
    return b;
}

// Panels that ask for a big banner keep their box right of centre: the big banner takes the bottom-left of the
// screen and the banner the bottom centre.
const Vector2 kBesideBanners(430.0f, 40.0f);

// A dimmed full-screen panel whose first child is its box (the last-level rule reads the box's children).
GameObject& Panel(GameObject& canvas, const std::string& name, const std::string& title, Vector2 size, GameObject*& box,
                  Vector2 centre = Vector2(0.0f)) {
    GameObject& panel = UiBuild::Panel(canvas, name, UiRect::Fill(), kDim);
    box = &UiBuild::Panel(panel, name + "Box", UiRect::Centered(centre, size), kBox, "PanelBox");
    box->GetComponent<Image>()->color = kBox;
    box->SetTraced(false);
    // Beside the banners where there is room, else moved (and if need be shrunk) into the free part of the screen.
    if (centre == kBesideBanners) box->AddComponent<BannerClearance>().bigBanner = true;
    UiBuild::Text(*box, name + "Title", title, UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -30), Vector2(size.x, 110)),
                  72, TextAnchor::MiddleCenter, kLight)
        .GetComponent<Text>()
        ->bold = true;
    panel.SetActive(false);
    return panel;
}

Image& Bar(GameObject& parent, const std::string& name, const UiRect& rect, Vector4 fillColor, Text*& label) {
    // An opaque dark frame, darker than the info bar's: it holds the bar apart from a bright sky or floor.
    GameObject& back = UiBuild::Image(parent, name, rect, "HealthBarBack");
    back.GetComponent<Image>()->raycastTarget = false;
    GameObject& fill = UiBuild::Image(back, name + "Fill", UiRect::Fill(8.0f), "", fillColor);
    auto& image = *fill.GetComponent<Image>();
    image.raycastTarget = false;
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    // A dark outline behind the digits: they read over the fill's edge and over an empty or a full bar alike.
    GameObject& outline = UiBuild::Rect(back, name + "TextOutline", UiRect::Fill(8.0f));
    std::vector<Ref<Text>> copies;
    for (Vector2 at : {Vector2(-2.5f, -2.5f), Vector2(2.5f, -2.5f), Vector2(-2.5f, 2.5f), Vector2(2.5f, 2.5f)}) {
        UiRect r = UiRect::Fill();
        r.position = at;
        Text& copy = *UiBuild::Text(outline, name + "TextOutline" + std::to_string(copies.size()), "", r, 34,
                                    TextAnchor::MiddleCenter, kOutline)
                          .GetComponent<Text>();
        copy.bold = true;
        copies.emplace_back(copy);
    }
    label = UiBuild::Text(back, name + "Text", "", UiRect::Fill(8.0f), 34, TextAnchor::MiddleCenter, kLight)
                .GetComponent<Text>();
    label->bold = true;
    auto& follow = outline.AddComponent<TextOutline>();
    follow.source = Ref<Text>(label);
    follow.copies = std::move(copies);
    back.AddComponent<HudElement>();
    return image;
}

// The fight on screen: the mouse's health under the clock, the fought enemy's under the info bar, and a red
// flash over the view (below the controls, above the markers) when the mouse is hit.
void BuildFightHud(GameObject& managerObject, GameObject& main) {
    auto& hud = managerObject.AddComponent<FightHud>();
    GameObject& flashCanvas = UiBuild::Canvas("HitFlashCanvas", 8);
    GameObject& flash = UiBuild::Image(flashCanvas, "HitFlash", UiRect::Fill(), "", Vector4(0.9f, 0.05f, 0.05f, 0.0f));
    flash.GetComponent<Image>()->raycastTarget = false;
    flash.SetActive(false);
    hud.HitFlash = Ref<Image>(flash.GetComponent<Image>());
    GameObject& border = UiBuild::Rect(flashCanvas, "HitBorder", UiRect::Fill());
    const struct {
        Vector2 min, max;
    } edges[] = {{{0, 0}, {1, 0.04f}}, {{0, 0.96f}, {1, 1}}, {{0, 0}, {0.025f, 1}}, {{0.975f, 0}, {1, 1}}};
    for (const auto& e : edges) {
        GameObject& edge =
            UiBuild::Image(border, "HitBorderEdge", UiRect::Fill(), "", Vector4(0.95f, 0.1f, 0.1f, 0.9f));
        edge.GetComponent<Image>()->raycastTarget = false;
        auto* rt = edge.GetComponent<RectTransform>();
        rt->anchorMin = e.min;
        rt->anchorMax = e.max;
    }
    border.SetActive(false);
    hud.HitBorder = Ref<GameObject>(border);

    Text* label = nullptr;
    Image& mouse = Bar(main, "MouseHealthBar", UiRect::At(Vector2(1, 1), Vector2(-36, -136), Vector2(360, 64)),
                       Vector4(0.35f, 0.85f, 0.35f, 1.0f), label);
    hud.MouseHealthFill = Ref<Image>(mouse);
    hud.MouseHealthText = Ref<Text>(label);
    Image& enemy = Bar(main, "EnemyHealthBar", UiRect::At(Vector2(0.5f, 1), Vector2(0, -136), Vector2(640, 64)),
                       Vector4(0.9f, 0.3f, 0.25f, 1.0f), label);
    hud.EnemyHealthBar = Ref<GameObject>(enemy.gameObject().parent());
    hud.EnemyHealthFill = Ref<Image>(enemy);
    hud.EnemyHealthText = Ref<Text>(label);
    hud.EnemyHealthBar->SetActive(false);
}

// The captions' line near the bottom of the play view, over the controls and under the panels, clear of the
// banner, of the controls and the hint line, and of the mouse.
void BuildCaptionBoard(GameObject& managerObject, const std::vector<Ref<GameObject>>& controls) {
    auto& board = managerObject.AddComponent<CaptionBoard>();
    GameObject& canvas = UiBuild::Canvas("CaptionCanvas", 15);
    canvas.GetComponent<Canvas>()->fitReferenceWidth = false;
    GameObject& box = UiBuild::Image(canvas, "CaptionBox",
                                     UiRect::At(Vector2(0.5f, 0), Vector2(0, 230), Vector2(820, 96)), "InfoBar");
    box.GetComponent<Image>()->raycastTarget = false;
    auto& clearance = box.AddComponent<BannerClearance>();
    clearance.alsoClearOf = controls;
    // Never over the mouse: the player reads the caption while steering it.
    clearance.alsoClearOfRects = [](std::vector<Rect>& obstacles) {
        if (Rect mouse; HudRects::Mouse(mouse)) obstacles.push_back(mouse);
    };
    GameObject& line = UiBuild::Text(box, "CaptionText", "", UiRect::Fill(10.0f), 48, TextAnchor::MiddleCenter, kLight);
    line.GetComponent<Text>()->bold = true;
    GameObject& arrow = UiBuild::Image(box, "CaptionArrow",
                                       UiRect::At(Vector2(0, 0.5f), Vector2(16, 0), Vector2(72, 72)), "CaptionArrow");
    arrow.GetComponent<Image>()->raycastTarget = false;
    arrow.GetComponent<RectTransform>()->pivot = Vector2(0.5f);
    arrow.GetComponent<RectTransform>()->anchoredPosition = Vector2(52, 0);
    board.Box = Ref<GameObject>(box);
    board.Line = Ref<Text>(*line.GetComponent<Text>());
    board.Arrow = Ref<GameObject>(arrow);
}

Text& Body(GameObject& box, const std::string& name, const std::string& text, Vector2 size, float y) {
    auto& go =
        UiBuild::Text(box, name, text, UiRect::Centered(Vector2(0, y), size), 44, TextAnchor::MiddleCenter, kLight);
    return *go.GetComponent<Text>();
}
} // namespace

GamePlayUi BuildGamePlayUi(const std::vector<LevelRecordData>& records) {
    DefineSprites();
    GamePlayUi out;
    GameObject& managerObject = GameObject::Create("UIManager");
    UIManager& ui = managerObject.AddComponent<UIManager>();
    managerObject.AddComponent<GamePlayKeys>();
    out.ui = &ui;

    GameObject& eventSystem = UiBuild::EventSystem("EventSystem");
    eventSystem.SetTraced(true);
    ui.EventSystem = Ref<GameObject>(eventSystem);

    // Guidance markers sit under the controls.
    GameObject& wayPointCanvas = UiBuild::Canvas("WayPointCanvas", 5);
    // Markers and the controls of play keep the blended scale on a narrow screen: thumb-sized, as before.
    wayPointCanvas.GetComponent<Canvas>()->fitReferenceWidth = false;
    ui.WayPointCanvas = Ref<Canvas>(*wayPointCanvas.GetComponent<Canvas>());
    out.wayPoint = &UiBuild::Rect(wayPointCanvas, "WayPoint", UiRect::Fill());

    // Controls of play.
    GameObject& main = UiBuild::Canvas("MainPanel", 10);
    main.GetComponent<Canvas>()->fitReferenceWidth = false;
    ui.MainPanel = Ref<Canvas>(*main.GetComponent<Canvas>());
    GameObject& stick =
        UiBuild::Joystick(main, "VariableJoystick", UiRect::At(Vector2(0, 0), Vector2(90, 90), Vector2(360, 360)));
    out.joystick = stick.GetComponent<VariableJoystick>();
    {
        using A = ControlSettings::Action;
        VariableJoystick::Keys& keys = out.joystick->keys;
        keys.up = ControlSettings::KeysOf(A::Forward);
        keys.down = ControlSettings::KeysOf(A::Back);
        keys.left = ControlSettings::KeysOf(A::Left);
        keys.right = ControlSettings::KeysOf(A::Right);
    }

    auto action = [&](const char* name, const char* label) -> Button& {
        // Raised clear of the bottom-centre banner, left of the sprint button.
        Button& b = *UiBuild::Button(main, name, label,
                                     UiRect::At(Vector2(1, 0), Vector2(-350, 165), Vector2(230, 230)), "ActionButton")
                         .GetComponent<Button>();
        b.gameObject().SetActive(false);
        return b;
    };
    ui.EatBtn = Ref<Button>(action("EatBtn", "EAT"));
    ui.PickBtn = Ref<Button>(action("PickBtn", "PICK"));
    ui.FlameBtn = Ref<Button>(action("FlameBtn", "BURN"));

    std::function<void()> swing = Swing();
    auto weapon = [&](const char* name, const char* label) -> Button& {
        Button& b = *UiBuild::Button(main, name, label, UiRect::At(Vector2(1, 0), Vector2(-90, 350), Vector2(210, 210)),
                                     "AttackButton")
                         .GetComponent<Button>();
        b.onClick.AddListener(swing);
        b.gameObject().SetActive(false);
        return b;
    };
    ui.Stickbtn = Ref<Button>(weapon("Stickbtn", "HIT"));
    ui.KnifeBtn = Ref<Button>(weapon("KnifeBtn", "STAB"));

    Button& sprint = *UiBuild::Button(main, "SprintBtn", "RUN",
                                      UiRect::At(Vector2(1, 0), Vector2(-90, 90), Vector2(210, 210)), "SprintButton")
                          .GetComponent<Button>();
    sprint.onClick.AddListener(MouseOp(&MouseController::Sprint));
    ui.SprintBtn = Ref<Button>(sprint);

    GameObject& info =
        UiBuild::Image(main, "InfoBar", UiRect::At(Vector2(0.5f, 1), Vector2(0, -28), Vector2(1100, 96)), "InfoBar");
    info.GetComponent<Image>()->raycastTarget = false;
    ui.InfoText =
        Ref<Text>(*UiBuild::Text(info, "InfoText", "", UiRect::Fill(12.0f), 44, TextAnchor::MiddleCenter, kLight)
                       .GetComponent<Text>());

    // One line naming the controls, above the banner, in the keys or the pad's buttons as last used.
    GameObject& hintBar = UiBuild::Image(main, "ControlsHintBar",
                                         UiRect::At(Vector2(0.5f, 0), Vector2(0, 175), Vector2(980, 50)), "", kDim);
    hintBar.GetComponent<Image>()->raycastTarget = false;
    GameObject& hint =
        UiBuild::Text(hintBar, "ControlsHint", "", UiRect::Fill(4.0f), 28, TextAnchor::MiddleCenter, kLight);
    hint.GetComponent<Text>()->raycastTarget = false;

    // Where the banner spans the bottom of the screen (a portrait window) the controls rise clear of it, the
    // weapon buttons clear of the sprint button, and the hint line clear of them all; elsewhere they stay put.
    stick.AddComponent<BannerClearance>();
    sprint.gameObject().AddComponent<BannerClearance>();
    std::vector<Ref<GameObject>> controls = {Ref<GameObject>(stick), Ref<GameObject>(sprint.gameObject())};
    for (Button* b : {ui.EatBtn.get(), ui.PickBtn.get(), ui.FlameBtn.get()}) {
        b->gameObject().AddComponent<BannerClearance>();
        controls.emplace_back(b->gameObject());
    }
    for (Button* b : {ui.Stickbtn.get(), ui.KnifeBtn.get()}) {
        b->gameObject().AddComponent<BannerClearance>().alsoClearOf = {Ref<GameObject>(sprint.gameObject())};
        controls.emplace_back(b->gameObject());
    }
    hintBar.AddComponent<BannerClearance>().alsoClearOf = controls;

    GameObject& clock =
        UiBuild::Image(main, "TimeBox", UiRect::At(Vector2(1, 1), Vector2(-36, -28), Vector2(250, 96)), "InfoBar");
    clock.GetComponent<Image>()->raycastTarget = false;
    ui.TimeText =
        Ref<Text>(*UiBuild::Text(clock, "TimeText", "00:00", UiRect::Fill(8.0f), 56, TextAnchor::MiddleCenter, kLight)
                       .GetComponent<Text>());
    ui.TimeText->bold = true;

    BuildFightHud(managerObject, main);
    std::vector<Ref<GameObject>> captionClearOf = controls;
    captionClearOf.emplace_back(hintBar);
    BuildCaptionBoard(managerObject, captionClearOf);

    Button& pauseBtn =
        PanelButton(main, "PauseBtn", "II", UiRect::At(Vector2(0, 1), Vector2(36, -28), Vector2(120, 120)),
                    UiOp(&UIManager::PauseBtn), "HudButton");
    Button& objectiveBtn = PanelButton(main, "OpenObjectivePanelGamePlayBtn", "?",
                                       UiRect::At(Vector2(0, 1), Vector2(176, -28), Vector2(120, 120)),
                                       UiOp(&UIManager::OpenObjectivePanelGamePlayBtn), "HudButton");
    // The objective line between the top buttons and the clock, the health bars under them; on a screen too
    // narrow for that each moves down clear of what is above it.
    const FightHud& hud = *managerObject.GetComponent<FightHud>();
    GameObject& mouseBar = *hud.MouseHealthFill->gameObject().parent();
    std::vector<Ref<GameObject>> top = {Ref<GameObject>(pauseBtn.gameObject()),
                                        Ref<GameObject>(objectiveBtn.gameObject()), Ref<GameObject>(clock)};
    mouseBar.AddComponent<BannerClearance>().alsoClearOf = top;
    top.emplace_back(mouseBar);
    info.AddComponent<BannerClearance>().alsoClearOf = top;
    top.emplace_back(info);
    hud.EnemyHealthBar->AddComponent<BannerClearance>().alsoClearOf = top;
    top.emplace_back(*hud.EnemyHealthBar);

    // The level's counter icon with its "0/5" beside it, under the top buttons; where the objective line or a
    // health bar comes down there (a narrow screen) the counter moves clear of them.
    GameObject& counter = UiBuild::Rect(main, "CounterBox", UiRect::At(Vector2(0, 1), Vector2(36, -176), kCounter));
    counter.AddComponent<BannerClearance>().alsoClearOf = top;
    counter.AddComponent<HudElement>();
    for (size_t i = 0; i < records.size(); ++i) {
        std::string sprite = records[i].counterSprite.empty() ? "Counter_home" : "Counter_" + records[i].counterSprite;
        GameObject& img = UiBuild::Image(counter, "Image" + std::to_string(i),
                                         UiRect::At(Vector2(0, 0.5f), Vector2(0, 0), Vector2(110, 110)), sprite);
        img.GetComponent<Image>()->raycastTarget = false;
        img.SetActive(false);
        out.counterImages.push_back(img.GetComponent<Image>());
    }
    // What guidance keeps clear of: the bars, buttons and texts of the screen and the controls of play.
    for (GameObject* go :
         {&pauseBtn.gameObject(), &objectiveBtn.gameObject(), &clock, &info, &stick, &sprint.gameObject()})
        go->AddComponent<HudElement>();
    for (Button* b : {ui.EatBtn.get(), ui.PickBtn.get(), ui.FlameBtn.get(), ui.Stickbtn.get(), ui.KnifeBtn.get()})
        b->gameObject().AddComponent<HudElement>();

    // Panels over everything.
    // The controls come up with play; over an opening cut-scene only the objective shows.
    ui.MainPanel->SetEnabled(false);
    ui.WayPointCanvas->SetEnabled(false);

    GameObject& panels = UiBuild::Canvas("PanelCanvas", 20);
    GameObject* box = nullptr;

    GameObject& start = Panel(panels, "ObjectivePanelStart", "OBJECTIVE", Vector2(1100, 620), box);
    ui.ObjectivePanelStart = Ref<GameObject>(start);
    ui.ObjectiveStartText = Ref<Text>(Body(*box, "ObjectiveStartText", "", Vector2(980, 260), 20));
    PanelButton(*box, "SkipCutCam", "START", UiRect::At(Vector2(0.5f, 0), Vector2(0, 50), Vector2(420, 130)), [] {
        if (auto* gp = GamePlayHandler::instance.get()) gp->SkipCutCam();
    });

    GameObject& objective = Panel(panels, "ObjectivePanelGamePlay", "OBJECTIVE", Vector2(1100, 620), box);
    ui.ObjectivePanelGamePlay = Ref<GameObject>(objective);
    ui.ObjectiveText = Ref<Text>(Body(*box, "ObjectiveText", "", Vector2(980, 260), 20));
    PanelButton(*box, "CloseObjectivePanelGamePlayBtn", "CLOSE",
                UiRect::At(Vector2(0.5f, 0), Vector2(0, 50), Vector2(420, 130)),
                UiOp(&UIManager::CloseObjectivePanelGamePlayBtn));

    const Vector2 three(420, 130);
    GameObject& pause = Panel(panels, "PausePanel", "PAUSED", Vector2(960, 700), box, kBesideBanners);
    ui.PausePanel = Ref<GameObject>(pause);
    pause.AddComponent<FocusNavigator>();
    // Home sits where the main menu has no button: a second tap of a double tap must not open the menu's links.
    PanelButton(*box, "ResumeBtn", "RESUME", UiRect::Centered(Vector2(0, 135), three), UiOp(&UIManager::ResumeBtn));
    PanelButton(*box, "MainMenuBtn", "HOME", UiRect::Centered(Vector2(0, -15), three), UiOp(&UIManager::MainMenuBtn),
                "MenuButtonDark");
    PanelButton(*box, "RestartBtn", "RESTART", UiRect::Centered(Vector2(0, -165), three), UiOp(&UIManager::RestartBtn),
                "MenuButtonDark");

    GameObject& video = Panel(panels, "WatchVideoPanel", "OUT OF TIME", Vector2(960, 620), box, kBesideBanners);
    ui.WatchVideoPanel = Ref<GameObject>(video);
    video.AddComponent<FocusNavigator>();
    Body(*box, "WatchVideoText", "Watch a video to get 40 more seconds?", Vector2(900, 160), 70);
    PanelButton(*box, "WatchVideo", "WATCH VIDEO", UiRect::Centered(Vector2(-215, -160), Vector2(400, 130)),
                UiOp(&UIManager::WatchVideo), "VideoButton");
    PanelButton(*box, "NoThanks", "NO THANKS", UiRect::Centered(Vector2(215, -160), Vector2(400, 130)),
                UiOp(&UIManager::NoThanks), "MenuButtonDark");

    // The box's third child is the next-level control (hidden on the last level).
    GameObject& complete =
        Panel(panels, "LevelCompletePanel", "LEVEL COMPLETE", Vector2(980, 620), box, kBesideBanners);
    ui.LevelCompletePanel = Ref<GameObject>(complete);
    complete.AddComponent<FocusNavigator>();
    PanelButton(*box, "MainMenuBtn", "HOME", UiRect::Centered(Vector2(-315, -150), Vector2(290, 130)),
                UiOp(&UIManager::MainMenuBtn), "MenuButtonDark");
    PanelButton(*box, "NextBtn", "NEXT", UiRect::Centered(Vector2(0, -150), Vector2(290, 130)),
                UiOp(&UIManager::NextBtn), "VideoButton");
    PanelButton(*box, "RestartBtn", "REPLAY", UiRect::Centered(Vector2(315, -150), Vector2(290, 130)),
                UiOp(&UIManager::RestartBtn), "MenuButtonDark");
    Body(*box, "LevelCompleteText", "Well done, little mouse!", Vector2(900, 120), 60);

    GameObject& failed = Panel(panels, "LevelFailed", "LEVEL FAILED", Vector2(960, 620), box, kBesideBanners);
    ui.LevelFailed = Ref<GameObject>(failed);
    failed.AddComponent<FocusNavigator>();
    Body(*box, "LevelFailedText", "Try again!", Vector2(900, 120), 60);
    PanelButton(*box, "RestartBtn", "RESTART", UiRect::Centered(Vector2(-215, -150), Vector2(380, 130)),
                UiOp(&UIManager::RestartBtn));
    PanelButton(*box, "MainMenuBtn", "HOME", UiRect::Centered(Vector2(215, -150), Vector2(380, 130)),
                UiOp(&UIManager::MainMenuBtn), "MenuButtonDark");
    return out;
}

namespace {
GameObject* FindUnder(const std::vector<std::unique_ptr<GameObject>>& list, const std::string& name) {
    for (auto& go : list) {
        if (go->name == name) return go.get();
        if (GameObject* f = FindUnder(go->children(), name)) return f;
    }
    return nullptr;
}
} // namespace

void AttachControlsHintRow(Scene& scene) {
    // During the build nothing is found by the usual search yet.
    const auto find = [&scene](const std::string& name) { return FindUnder(scene.roots(), name); };
    GameObject* managerObject = find("UIManager");
    auto* ui = managerObject ? managerObject->GetComponent<UIManager>() : nullptr;
    GameObject* bar = find("ControlsHintBar");
    if (!ui || !bar) return;
    auto& row = managerObject->AddComponent<ControlsHintRow>();
    row.Bar = Ref<GameObject>(bar);
    if (GameObject* label = find("ControlsHint")) row.Label = Ref<Text>(label->GetComponent<Text>());
    if (GameObject* stick = find("VariableJoystick"))
        row.Joystick = Ref<VariableJoystick>(stick->GetComponent<VariableJoystick>());
    row.entries = HintEntries();
    using C = ControlsHintRow::Control;
    for (Button* b : {ui->EatBtn.get(), ui->PickBtn.get(), ui->FlameBtn.get()}) row.Watch(*b, C::Act);
    for (Button* b : {ui->Stickbtn.get(), ui->KnifeBtn.get()}) row.Watch(*b, C::Attack);
    if (ui->SprintBtn) row.Watch(*ui->SprintBtn, C::Sprint);
    if (GameObject* pause = find("PauseBtn"))
        if (auto* b = pause->GetComponent<Button>()) row.Watch(*b, C::Pause);
}
