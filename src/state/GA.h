// The one-time analytics flags: which screen events have already been sent on this installation.
#pragma once

struct GA {
    bool FirstLoading = false;
    bool MainMenu = false;
    bool LevelSelection = false;
    bool CharacterSelection = false;
    bool GarageSelection = false;
    bool ModeSelection = false;
};
