// The character selection scene "CharacterSelection": a small lit set with a walkable floor, the spot the
// shown mouse walks to, one mouse and one food item per character, and the browsing buttons.
#pragma once

class Scene;

void BuildCharacterSelectionScene(Scene& scene);
