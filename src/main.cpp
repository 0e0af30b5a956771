// The game binary: window or headless, as the command line says.
#include "actors/AutopilotCommand.h"
#include "level/PlaceCommand.h"
#include "platform/app/AppMain.h"
#include "qa/QaTools.h"
#include "scenes/GameScenes.h"

#ifndef HM_ASSET_DIR
#define HM_ASSET_DIR "assets"
#endif

// Under the leak checker the GL driver must stay mapped until the process ends: Mesa keeps memory in its own
// globals, and once its library is unloaded at window close that memory reads as leaked with no stack to tell
// whose it is. Our dlclose comes first in symbol lookup, so every library stays loaded and a leak of ours is
// still reported. (Window runs and the level map open a GL context.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) {
    return 0;
}
#endif

int main(int argc, char** argv) {
    AppHooks hooks;
    hooks.assetDir = HM_ASSET_DIR;
    hooks.gameOptions = {"remote-config-url", "autopilot", "map"};
    hooks.registerScenes = [] {
        RegisterGameScenes();
        RegisterAutopilotCommand();
        RegisterPlaceCommand();
        RegisterQaTools();
    };
    hooks.checkOptions = CheckQaOptions;
    return RunApp(argc, argv, hooks);
}
