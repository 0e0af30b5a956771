#include "scenes/LoadingScene.h"

#include "menus/LoadingHandler.h"
#include "menus/MenuStyle.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

void BuildLoadingScene(Scene& /*scene*/) {
    MenuStyle::DefineSprites();

    GameObject::Create("Main Camera").AddComponent<Camera>().backgroundColor = MenuStyle::Backdrop;

    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Panel(canvas, "Background", UiRect::Fill(), MenuStyle::Backdrop).SetTraced(false);
    GameObject& logo = MenuStyle::Logo(canvas, "Logo", UiRect::Centered(Vector2(0, 140), Vector2(900, 360)));
    logo.transform().localScale = Vector3(0.9f);
    GameObject& bar = UiBuild::Slider(canvas, "slider", UiRect::Centered(Vector2(0, -260), Vector2(1200, 48)), 0.0f, 1.0f,
                                      0.0f);
    GameObject& label =
        MenuStyle::Label(canvas, "Progress", "Loading...", UiRect::Centered(Vector2(0, -330), Vector2(1200, 70)), 44);

    auto& h = GameObject::Create("LoadingHandler").AddComponent<LoadingHandler>();
    h.Logo = Ref<GameObject>(logo);
    h.slider = Ref<Slider>(bar.GetComponent<Slider>());
    h.Progress = Ref<Text>(label.GetComponent<Text>());
}
