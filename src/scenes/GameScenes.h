// Registers the game's six scenes with the scene manager; the first loading scene first, as it opens at launch.
#pragma once

void RegisterGameScenes();
