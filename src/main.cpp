// The game binary: window or headless, as the command line says.
#include "platform/app/AppMain.h"

#if __has_include("scenes/GameScenes.h")
#include "scenes/GameScenes.h"
#define HM_HAVE_GAME_SCENES 1
#else
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#endif

#ifndef HM_ASSET_DIR
#define HM_ASSET_DIR "assets"
#endif

int main(int argc, char** argv) {
    AppHooks hooks;
    hooks.assetDir = HM_ASSET_DIR;
#ifdef HM_HAVE_GAME_SCENES
    hooks.registerScenes = [] { RegisterGameScenes(); };
#else
    // Until the game's scenes exist: one empty scene so the loop has something to run.
    hooks.registerScenes = [] {
        SceneManager::RegisterScene("Placeholder", [](Scene&) { GameObject::Create("Placeholder"); });
    };
#endif
    return RunApp(argc, argv, hooks);
}
