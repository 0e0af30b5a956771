// The loading scene "Loading": the pulsing logo, the load label and the slider.
#pragma once

class Scene;

void BuildLoadingScene(Scene& scene);
