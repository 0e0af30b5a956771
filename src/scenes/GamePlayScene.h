// The gameplay scene: the house and yard, the player mouse and its camera, the cat, the traps, the cave door,
// the ten level records with their objects, cut-scenes and scripts, and the gameplay screen.
//
// Each level's own objects live under "LevelObjects<N>", which is that level's LevelHandler object and carries
// its "Level<N>Handler" script; it is active only in its level. The player's first child ("Model") holds the
// held food copies; "PlayerStick", "PlayerKnife" and "AttackTrigger" exist on the player. When the per-level
// content builder exists (scenes/GamePlayLevelContent.h) it is called as
// BuildGamePlayLevelContent(GamePlayHandler&) once everything above exists, before the scene starts.
#pragma once

#include "platform/nav/NavMeshBuildSettings.h"

class Scene;

void BuildGamePlayScene(Scene& scene);
// The navigation bake of the house: agents the size of the cat, steps up to a door sill.
NavMeshBuildSettings HouseNavSettings();
