// The display page of the main menu's settings: built over the settings panel, opened by its Display button.
#pragma once

#include "platform/core/GameObject.h"

#include <functional>

// `settings` holds the settings panel's contents (the Display button goes there); `click` sounds each press.
void BuildDisplayPanel(GameObject& canvas, GameObject& handlerObject, GameObject& settings,
                       const std::function<void()>& click);
