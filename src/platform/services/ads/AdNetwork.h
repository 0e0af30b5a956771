// A network of the ad simulation as the game registered it (AdNetworks::Register): the handle the policy, the
// simulated SDKs, the overlay and the trace key their state on. The engine knows no network of its own.
#pragma once

struct AdNetwork {
    int id = -1; // registration order; -1: none

    bool valid() const { return id >= 0; }
    friend bool operator==(AdNetwork, AdNetwork) = default;
};
