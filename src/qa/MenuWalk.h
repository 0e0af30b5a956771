// The taps that take the game from whatever scene shows to a fresh round of one level, as a player reaches it:
// Play, the first mouse, the level's button, and in play the panels that lead to a restart or the next level.
// The autopilot and the eye-bot share it.
#pragma once

#include "platform/core/Object.h"

#include <string>

class Component;
class GamePlayHandler;
class TapPacer;

class MenuWalk {
public:
    enum class Step { Walking, Locked, Round };

    // Starts over toward `level`; a round already played is not taken again until the next Begin.
    void Begin(int level);
    // One frame of taps. Round: a fresh round of the level stands (round() is its handler); Locked: the level's
    // button did nothing for a while (no ad in the way).
    Step Update(TapPacer& taps, bool adShowing);
    GamePlayHandler* round() const;

private:
    int level_ = -1;
    std::string lastScene_;
    double sceneSince_ = 0.0; // unscaled
    Ref<Component> played_;
};
