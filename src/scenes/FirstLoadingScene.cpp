#include "scenes/FirstLoadingScene.h"

#include "analytics/GameAnalyticsManager.h"
#include "menus/FirstLoadingHandler.h"
#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "scenes/MenuStyle.h"
#include "state/ControlSettings.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

namespace {
// The process-wide components, each on its own child of one root that moves to the survivors as a whole.
// The remote configuration comes first: it overwrites the ad settings at its creation, before the mediation
// manager's scene start reads them.
void BuildManagers() {
    // The player's controls, read once at launch: a damaged stored one is reported now, not in the first level.
    ControlSettings::Load();
    GameObject& root = GameObject::Create("Managers");

    GameObject& remote = GameObject::Create("ServerIntegrationManager", &root);
    remote.AddComponent<ServerIntegrationManager>().MData = &GameAssets::asset<MonetizationData>();

    GameObject& hub = GameObject::Create("GameManager", &root);
    hub.AddComponent<GameManager>().MData = &GameAssets::asset<MonetizationData>();

    GameObject& data = GameObject::Create("PersistentDataManager", &root);
    auto& pdm = data.AddComponent<PersistentDataManager>();
    pdm.GData = &GameAssets::gameData();
    pdm._GA = &GameAssets::ga();

    GameObject& ads = GameObject::Create("MonetizationManager", &root);
    auto& mediation = ads.AddComponent<QuillmontMonetization::MonetizationManager>();
    mediation.MData = &GameAssets::asset<MonetizationData>();
    mediation.Gdata = &GameAssets::gameData();

    GameObject& analytics = GameObject::Create("GameAnalyticsManager", &root);
    auto& wrapper = analytics.AddComponent<GameAnalyticsQuillmont::GameAnalyticsManager>();
    wrapper._GA = &GameAssets::ga();
    wrapper.isLevelStartingFrom0 = true;
}
} // namespace

void BuildFirstLoadingScene(Scene& /*scene*/) {
    MenuStyle::DefineSprites();

    GameObject& cam = GameObject::Create("Main Camera");
    cam.AddComponent<Camera>().backgroundColor = MenuStyle::Backdrop;

    // No clip registry here: this scene plays no sound, and decoding the clips would delay the launch.

    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Panel(canvas, "Background", UiRect::Fill(), MenuStyle::Backdrop).SetTraced(false);
    GameObject& group = MenuStyle::LoadingGroup(canvas);
    GameObject& logo = MenuStyle::Logo(group, "Logo", UiRect::Centered(Vector2(0, 137.5f), Vector2(760, 300)));
    // The pulse runs between this authored scale and 1.
    logo.transform().localScale = Vector3(0.9f);
    GameObject& bar = UiBuild::Slider(group, "loadingbar", UiRect::Centered(Vector2(0, -182.5f), Vector2(900, 48)),
                                      0.0f, 100.0f, 0.0f);
    GameObject& progress =
        MenuStyle::Label(group, "Progress", "Loading...", UiRect::Centered(Vector2(0, -252.5f), Vector2(900, 70)), 44);

    GameObject& handlerObject = GameObject::Create("FirstLoadingHandler");
    auto& handler = handlerObject.AddComponent<FirstLoadingHandler>();
    handler.Gdata = &GameAssets::gameData();
    handler.Logo = Ref<GameObject>(logo);
    handler.loadingbar = Ref<Slider>(bar.GetComponent<Slider>());
    handler.Progress = Ref<Text>(progress.GetComponent<Text>());

    // Last root: it leaves the scene for the survivors while the scene's objects are being created.
    BuildManagers();
}
