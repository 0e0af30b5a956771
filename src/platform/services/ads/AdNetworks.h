// The ad networks the game registered with the simulation: the name scripts, traces and the screen call each one,
// and the names of its tiers, the slots whose answers the policy sets one by one.
#pragma once

#include "platform/services/ads/AdNetwork.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AdNetworks {
public:
    // A name registered again keeps its handle and takes the new tier names. Registrations outlive
    // AdServices::Reset: the game makes them once, before any script line names a network.
    static AdNetwork Register(const std::string& name, std::vector<std::string> tierNames = {});
    static std::optional<AdNetwork> Find(std::string_view name);
    // In registration order.
    static std::vector<AdNetwork> All();

    // "?" for a handle that names no registered network.
    static std::string Name(AdNetwork network);
    static int TierCount(AdNetwork network);
    // Empty outside 0..TierCount-1.
    static std::optional<std::string> TierName(AdNetwork network, int tier);
    static std::optional<int> ParseTier(AdNetwork network, std::string_view text);
    // The registered names joined for a message: "first or second", "a, b or c".
    static std::string NameList();
};
