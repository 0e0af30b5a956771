/*
 * Builds the loading screen: a camera, a backdrop, and one group holding the logo, the progress
 * slider and its label. Those three are then handed to a LoadingHandler, which this code creates
 * but does not drive.
 */
#include "scenes/LoadingScene.h"

#include "menus/LoadingHandler.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "scenes/MenuStyle.h"

void BuildLoadingScene(Scene& /*scene*/) {
    MenuStyle::DefineSprites();

    GameObject::Create("Main Camera").AddComponent<Camera>().backgroundColor = MenuStyle::Backdrop;

    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Panel(canvas, "Background", UiRect::Fill(), MenuStyle::Backdrop).SetTraced(false);
    GameObject& group = MenuStyle::LoadingGroup(canvas);
    GameObject& logo = MenuStyle::Logo(group, "Logo", UiRect::Centered(Vector2(0, 137.5f), Vector2(760, 300)));
    logo.transform().localScale = Vector3(0.9f);
    // Range 0 to 1, starting empty: the value is a fraction, so half done is 0.5, not 50.
    GameObject& bar =
        UiBuild::Slider(group, "slider", UiRect::Centered(Vector2(0, -182.5f), Vector2(900, 48)), 0.0f, 1.0f, 0.0f);
    GameObject& label =
        MenuStyle::Label(group, "Progress", "Loading...", UiRect::Centered(Vector2(0, -252.5f), Vector2(900, 70)), 44);

    // Created after the widgets, since its fields need references to them.
    auto& h = GameObject::Create("LoadingHandler").AddComponent<LoadingHandler>();
    h.Logo = Ref<GameObject>(logo);
    h.slider = Ref<Slider>(bar.GetComponent<Slider>());
    h.Progress = Ref<Text>(label.GetComponent<Text>());
}
