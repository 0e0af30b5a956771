// Writes the mouse's route into the trace while a level is played: `route` records of its position and health
// four times a game second, and at once when it is hurt, dies, eats, picks or burns something.
#pragma once

class RouteTracer {
public:
    // Registers the frame hook (once; again after the engine's hooks were cleared).
    static void Install();
    // Scaled seconds between two plain position records.
    static constexpr double kEvery = 0.25;
};
