// The sources of ads a priority list can name, one row each, with the numbers and names the stored and remote
// documents use: the priority number a slot of a list holds, the name in the remote configuration, the network
// (the load steps' `type`) and, for the first network's price tiers, the tier number. The rows are in the
// standard order: the priority lists' fall-backs, and the order the load steps ask a network's sources in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct AdSource {
    int32_t priority;
    const char* name;
    int32_t network;
    int32_t tier; // the adapter's `MyNumber`, 0 the highest price; -1 for an untiered network
};

class AdSources {
public:
    // The networks by the load steps' `type` code.
    static constexpr int32_t kFirstNetwork = 1;
    static constexpr int32_t kSecondNetwork = 0;

    static std::span<const AdSource> All();
    // The source of a name in the remote configuration (exact, case-sensitive); nullptr for none.
    static const AdSource* ByName(std::string_view name);
    // What slot `index` (0: the first) of a priority list holds when nothing else says: the index-th source's
    // number; -1 (nothing) past the last source.
    static int32_t StandardPriority(size_t index);
    // The network's tier names in tier order.
    static std::vector<std::string> TierNames(int32_t network);
};
