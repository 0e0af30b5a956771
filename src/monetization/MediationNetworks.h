// The game's ad networks as the engine's ad simulation knows them: each registered under the name scripts,
// traces and the screen call it, with its tiers' names (the first network's price tiers). Another network is a
// row here and its sources' rows in AdSources, its adapter (on a simulated SDK made for Of(its type)), and its
// adapter and ready flag in the manager's slots.
#pragma once

#include "platform/services/ads/AdNetwork.h"

#include <cstdint>

class MediationNetworks {
public:
    // Registers every network; the launch does it before a script line names one. Idempotent.
    static void Register();
    // The network of a load `type` code (AdSources); registered on first use. None for an unknown code.
    static AdNetwork Of(int32_t type);
    static AdNetwork First();
    static AdNetwork Second();
};
