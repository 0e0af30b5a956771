// The main menu scene "MainMenu": main panel, settings, information and exit panels.
#pragma once

class Scene;

void BuildMainMenuScene(Scene& scene);
