// The `ad` trace records of the simulated networks: {network, format, tier, event} plus details, with the names
// the game registered the network and its tiers under.
#pragma once

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/ads/AdPolicy.h"

#include <nlohmann/json.hpp>

#include <optional>

class AdPolicyTrace {
public:
    // format empty for network-wide events (initialisation, app state); a tier the network does not have is
    // written as null.
    static void Emit(AdNetwork network, std::optional<AdFormat> format, int tier, const char* event,
                     nlohmann::json extra = nullptr);
};
