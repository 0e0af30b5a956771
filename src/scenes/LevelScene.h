// The level selection scene "Level": ten level buttons with their locks and watch-video buttons.
#pragma once

class Scene;

void BuildLevelScene(Scene& scene);
