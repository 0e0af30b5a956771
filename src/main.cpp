// The game binary: window or headless, as the command line says. The QA tools are registered here only.
#include "level/PlaceCommand.h"
#include "monetization/MediationNetworks.h"
#include "monetization/RemoteConfigCheck.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/app/AppMain.h"
#include "qa/Autopilot.h"
#include "qa/AutopilotCommand.h"
#include "qa/EyeBotCommand.h"
#include "qa/HarnessTestScene.h"
#include "qa/QaTools.h"
#include "scenes/GameScenes.h"

#include <iostream>

#ifndef HM_ASSET_DIR
#define HM_ASSET_DIR "assets"
#endif
#ifndef HM_APP_ID
#define HM_APP_ID "housemouse"
#endif
#ifndef HM_BUILD_ICON_DIR
#define HM_BUILD_ICON_DIR "icons"
#endif
#ifndef HM_INSTALLED_ICON_DIR
#define HM_INSTALLED_ICON_DIR "../share/icons/hicolor"
#endif
#ifndef HM_BUILD_DIR
#define HM_BUILD_DIR ""
#endif
#ifndef HM_INSTALLED_ASSET_DIR
#define HM_INSTALLED_ASSET_DIR "../share/housemouse"
#endif
#ifndef HM_INSTALLED_MODULE_DIR
#define HM_INSTALLED_MODULE_DIR "../lib/housemouse"
#endif
#ifndef HM_WINDOW_MODULE
#define HM_WINDOW_MODULE "libhousemouse-window.so"
#endif

int main(int argc, char** argv) {
    // Before the script is read: its `ads` lines name the networks.
    MediationNetworks::Register();
    AppHooks hooks;
    hooks.installedAssetDir = HM_INSTALLED_ASSET_DIR;
    hooks.assetDir = HM_ASSET_DIR;
    hooks.buildDir = HM_BUILD_DIR;
    hooks.windowModule = HM_WINDOW_MODULE;
    hooks.installedWindowModuleDir = HM_INSTALLED_MODULE_DIR;
    // The launcher's icon, installed beside the binary's prefix or drawn into the build folder.
    const std::string icon = std::string("/128x128/apps/") + HM_APP_ID + ".png";
    hooks.windowIcons = {HM_INSTALLED_ICON_DIR + icon, HM_BUILD_ICON_DIR + icon};
    // Without the level records there is no game, and without the clips no sound.
    hooks.requiredAssets = {"levels/levels.json", "audio/"};
    using G = OptionSpec::Group;
    hooks.gameOptions = {
        {"remote-config-url", "URL", "where the remote ad configuration is fetched from", G::Game,
         "HOUSEMOUSE_REMOTE_CONFIG_URL"},
        {ServerIntegrationManager::kTimeoutOption, "MS", "the remote configuration fetch's total timeout", G::Game},
        {"autopilot", "LEVEL", "play LEVEL by the autopilot (headless or in the window)", G::Game},
        {"eyebot", "LEVEL", "play LEVEL by the eye-bot, walking: it sees only the screen", G::Game},
        {"eyebot-sprint", "LEVEL", "play LEVEL by the eye-bot, sprinting", G::Game},
        {"map", "FILE.png", "with --autopilot, draw the level map and the route taken when the run ends", G::Game},
    };
    hooks.tools = {{{RemoteConfigCheck::kOption, "FILE|URL", RemoteConfigCheck::kDescription, G::Tool},
                    [](const std::string& source) { return RemoteConfigCheck::Run(source, std::cout); }}};
    hooks.registerScenes = [] {
        RegisterGameScenes();
        RegisterAutopilotCommand();
        RegisterEyeBotCommand();
        RegisterPlaceCommand();
        RegisterQaTools();
    };
    // The harness scenes have no level to play, but the autopilot stands by in their scripted runs too, as in
    // every scripted run (its marker is in their traces).
    hooks.registerTestScenes = [] {
        HarnessTestScene::Register();
        Autopilot::Install();
    };
    hooks.checkOptions = [](std::string& error) {
        return ServerIntegrationManager::CheckLaunchOptions(error) && CheckQaOptions(error);
    };
    hooks.outputOptions = {"map"};
    hooks.checkOutputs = CheckQaOutputs;
    return RunApp(argc, argv, hooks);
}
