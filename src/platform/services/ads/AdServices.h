// The ad services as one piece of process state: the registered networks, the policy, the simulated SDKs, their
// pending answers and the overlay.
#pragma once

class AdServices {
public:
    // Back to the start of a run: every network answers yes after the default latency, the viewer watches to the
    // end, no SDK is initialised, no answer is pending, nothing is on screen. The networks the game registered
    // stay registered. The frame hook is put in again by the next network call, or by Install.
    static void Reset();
    // Puts the simulation's frame step into the engine (after an engine reset dropped it); idempotent.
    static void Install();
};
