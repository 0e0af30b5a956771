// The scene the game opens at launch: the logo, the loading bar and the process-wide managers.
#pragma once

class Scene;

void BuildFirstLoadingScene(Scene& scene);
