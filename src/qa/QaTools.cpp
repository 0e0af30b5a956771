#include "qa/QaTools.h"

#include "platform/app/OutputFiles.h"
#include "platform/app/ScriptCommands.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Trace.h"
#include "qa/CrashCommand.h"
#include "qa/LevelMap.h"
#include "qa/RouteTracer.h"

#include <memory>

namespace {

// What became of the `--map` picture: the run's end reads it to say a map that was asked for and not written.
struct MapOutcome {
    bool drawn = false;
    std::string error;
};
MapOutcome& mapOutcome() {
    static MapOutcome outcome;
    return outcome;
}

// Draws and traces a `map` record: the file, whether it worked, and the ground rectangle it shows.
bool DrawMap(const std::string& path, std::string& error) {
    MapView v;
    bool ok = LevelMap::Draw(path, error, &v);
    nlohmann::json rec = {{"path", path}, {"ok", ok}};
    if (ok)
        rec["view"] = {{"minX", v.minX}, {"minZ", v.minZ},   {"maxX", v.maxX},
                       {"maxZ", v.maxZ}, {"width", v.width}, {"height", v.height}};
    // A failed draw is traced too, with `ok` false and no `view`, so the trace shows that a map
    // was asked for.
    Trace::Emit("map", rec);
    return ok;
}

} // namespace

// Draws the `--map` picture in the quit lifecycle, while the level's scene still stands.
class MapOnQuit : public Component {
    HM_COMPONENT(MapOnQuit)

public:
    std::string path;
    void OnApplicationQuit() override {
        std::string error;
        mapOutcome().drawn = DrawMap(path, error);
        if (mapOutcome().drawn) return;
        mapOutcome().error = error;
        Log::Error("Level map: " + error);
    }
    static void DeclareOperations(Operations<MapOnQuit>&) {}
};

void RegisterQaTools() {
    RouteTracer::Install();
    RegisterCrashCommand();
    ScriptCommands::Register({
        .name = "map",
        .forms = {{"map FILE.png",
                   "Draws the level map of the level in play now (see [Level maps](#level-maps)); trace `map` {path, "
                   "ok, view}. Outside play it is an `error` record and the script goes on. A script with `map` where "
                   "no OpenGL is available fails when it is read (exit 2)."}},
        .minArgs = 1,
        .maxArgs = 1,
        .check = [](const std::vector<std::string>& args) -> std::string {
            // A pipe would hold the run when the map is written, a device would swallow it.
            if (auto e = OutputFiles::CheckOne(args[0]); !e.empty()) return "map: " + e;
            // The map reads the run's records from its start.
            LevelMap::Install();
            // Checked when the script is read, so a run that cannot draw says so before it plays.
            static std::string glError;
            static bool probed = false, haveGl = false;
            if (!probed) {
                probed = true;
                haveGl = LevelMap::Check("", glError);
            }
            return haveGl ? std::string() : glError;
        },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                std::string error;
                if (!DrawMap(call.args[0], error)) r.error = "map: " + error;
                return r;
            },
    });
    std::string path = Application::option("map");
    if (path.empty()) return;
    LevelMap::Install();
    auto created = std::make_shared<bool>(false);
    Engine::AddPhaseHook(EnginePhase::Input, [created, path] {
        if (*created) return;
        *created = true;
        GameObject& go = GameObject::Create("LevelMapOnQuit");
        DontDestroyOnLoad(go);
        go.AddComponent<MapOnQuit>().path = path;
    });
}

bool CheckQaOptions(std::string& error) {
    int bots = 0;
    for (const char* bot : {"autopilot", "eyebot", "eyebot-sprint"}) bots += Application::option(bot).empty() ? 0 : 1;
    if (bots > 1) {
        error = "--autopilot, --eyebot and --eyebot-sprint each play the level themselves: give one of them";
        return false;
    }
    std::string path = Application::option("map");
    if (path.empty()) return true;
    if (!LevelMap::Check(path, error)) {
        error = "--map: " + error;
        return false;
    }
    return true;
}

bool CheckQaOutputs(std::string& error) {
    std::string path = Application::option("map");
    if (path.empty() || mapOutcome().drawn) return true;
    const std::string& why = mapOutcome().error;
    error = "--map: no level map was written to '" + path +
            "': " + (why.empty() ? "the run ended before its first frame" : why);
    return false;
}
