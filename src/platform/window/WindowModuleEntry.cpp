// The module's one entry: the table through which the game reaches the window, the sound device and the map
// renderer (platform/app/WindowModule.h).
#include "platform/app/WindowModule.h"
#include "platform/audio/Mixer.h"
#include "platform/render/TopDownMap.h"
#include "platform/window/InteractiveLoop.h"
#include "platform/window/SdlAudioBackend.h"

#include <memory>

namespace {
int RunWindow(const AppOptions& options, ScriptRunner* runner, const std::string& iconFile, std::string& error) {
    InteractiveLoop::SetWindowIcon(iconFile);
    return InteractiveLoop::Run(options, runner, error);
}

void OpenAudioDevice() {
    Mixer::SetBackend(std::make_unique<SdlAudioBackend>());
}
} // namespace

extern "C" __attribute__((visibility("default"))) const WindowModuleApi* hm_window_module_api() {
    static const WindowModuleApi api = [] {
        WindowModuleApi a;
        a.version = WindowModuleApi::kVersion;
        a.size = sizeof(WindowModuleApi);
        a.runWindow = RunWindow;
        a.openAudioDevice = OpenAudioDevice;
        a.mapSceneBounds = TopDownMap::SceneBounds;
        a.renderMap = TopDownMap::Render;
        a.probeMap = TopDownMap::Probe;
        return a;
    }();
    return &api;
}
