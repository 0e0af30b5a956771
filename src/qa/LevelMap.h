// The top-down map of the level in play: the house drawn from above by the real renderer, the level's items,
// goals, traps and doors, the enemies and their patrol waypoints, and the mouse's route from the trace coloured
// by game time, with where it was hurt, died, ate, picked and where the camera lost sight of it.
#pragma once

#include "platform/core/MapPicture.h"

#include <optional>
#include <string>

class LevelMap {
public:
    // Starts collecting the trace records the map reads (route, sight, autopilot); called once a run asks for a
    // map, so other runs keep the trace without observers. Safe to call again.
    static void Install();
    // The picture of the gameplay scene as it is now; nullopt and a reason when no level is loaded.
    static std::optional<MapPicture> Build(std::string& error);
    // Builds and writes the PNG; `view` (when given) gets the ground rectangle and size it used.
    static bool Draw(const std::string& path, std::string& error, MapView* view = nullptr);
    // Checks before a run that a map can be drawn here (OpenGL) and written at `path` (empty: not checked).
    static bool Check(const std::string& path, std::string& error);

    // The route's colour at `u` from 0 (the round's start) to 1 (now).
    static Vector4 RouteColor(float u);
};
