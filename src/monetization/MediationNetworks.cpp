/*
 * Maps load type codes to the simulation's ad networks through one table, registering a network
 * the first time it is asked for.
 */
#include "monetization/MediationNetworks.h"

#include "monetization/AdSources.h"
#include "platform/services/ads/AdNetworks.h"

namespace {
struct Network {
    int32_t type;
    const char* name;
};
constexpr Network kNetworks[] = {{AdSources::kFirstNetwork, "first"}, {AdSources::kSecondNetwork, "second"}};
} // namespace

void MediationNetworks::Register() {
    for (const Network& n : kNetworks) Of(n.type);
}

AdNetwork MediationNetworks::Of(int32_t type) {
    for (const Network& n : kNetworks) {
        if (n.type != type) continue;
        // Looking the name up first makes repeated calls return the existing registration, which
        // is what lets Register run more than once.
        if (auto known = AdNetworks::Find(n.name)) return *known;
        return AdNetworks::Register(n.name, AdSources::TierNames(type));
    }
    return AdNetwork{};
}

AdNetwork MediationNetworks::First() {
    return Of(AdSources::kFirstNetwork);
}

AdNetwork MediationNetworks::Second() {
    return Of(AdSources::kSecondNetwork);
}
