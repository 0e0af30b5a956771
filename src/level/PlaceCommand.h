// The `place X Z [HEADING]` script command, for looking at one spot of the house: puts the mouse in play on the
// floor at (X, Z) facing HEADING degrees (0 is +z) with the camera straight behind it. Header-only like the
// autopilot's command: it uses the app's script command table and is registered from the game's entry point.
#pragma once

#include "level/GamePlayHandler.h"
#include "level/ThirdPersonCamera.h"
#include "platform/app/ScriptCommands.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace place_command {
inline bool Number(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}
} // namespace place_command

inline void RegisterPlaceCommand() {
    ScriptCommands::Register({
        .name = "place",
        .forms = {{"place X Z [HEADING]",
                   "Puts the mouse in play on the floor at (X, Z), facing HEADING degrees (0 looks along +z, 90 along "
                   "+x), with the camera straight behind it: a way to look at one spot of the house "
                   "(`tests/scenarios/camera_*.script`). An `error` record when no mouse is in play."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            float v = 0.0f;
            if (args.size() < 2 || args.size() > 3) return "place needs X Z and an optional HEADING";
            for (const std::string& a : args)
                if (!place_command::Number(a, v)) return "place: '" + a + "' is not a number";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                const auto& args = call.args;
                ScriptCommandResult r;
                float x = 0.0f, z = 0.0f, heading = 0.0f;
                place_command::Number(args[0], x);
                place_command::Number(args[1], z);
                if (args.size() > 2) place_command::Number(args[2], heading);
                auto* gp = GamePlayHandler::instance.get();
                GameObject* mouse = gp ? gp->Player.get() : nullptr;
                if (!mouse || !mouse->activeInHierarchy()) {
                    r.error = "place: no mouse in play";
                    return r;
                }
                Vector3 at = mouse->transform().position();
                mouse->transform().SetPosition(Vector3(x, at.y, z));
                mouse->transform().SetRotation(QuaternionEuler(0.0f, heading, 0.0f));
                if (gp->PlayerCam)
                    if (auto* rig = gp->PlayerCam->GetComponent<ThirdPersonCamera>()) rig->Snap();
                return r;
            },
    });
}
