/*
 * Keeps the registered networks in a list inside AdServicesState, where a network's handle is
 * simply its index. Each public method holds the state's mutex while it looks at the list and
 * returns values or copies, so no caller keeps a reference into it. Lookups by handle go through
 * Entry, which turns an unknown handle into null.
 */
#include "platform/services/ads/AdNetworks.h"

#include "platform/services/ads/AdServicesState.h"

#include <mutex>

namespace {
// Takes no lock itself: the caller must hold the state's mutex and drop the pointer before
// releasing it, because Register can change the list.
const AdServicesState::Network* Entry(const AdServicesState& s, AdNetwork network) {
    if (network.id < 0 || static_cast<size_t>(network.id) >= s.networks.size()) return nullptr;
    return &s.networks[network.id];
}
} // namespace

AdNetwork AdNetworks::Register(const std::string& name, std::vector<std::string> tierNames) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    for (size_t i = 0; i < s.networks.size(); ++i) {
        if (s.networks[i].name != name) continue;
        // The index stays the same, so handles given out earlier still work, but a tier number now
        // reads against the new names.
        s.networks[i].tiers = std::move(tierNames);
        return AdNetwork{static_cast<int>(i)};
    }
    s.networks.push_back({name, std::move(tierNames)});
    return AdNetwork{static_cast<int>(s.networks.size() - 1)};
}

std::optional<AdNetwork> AdNetworks::Find(std::string_view name) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    for (size_t i = 0; i < s.networks.size(); ++i)
        if (s.networks[i].name == name) return AdNetwork{static_cast<int>(i)};
    return std::nullopt;
}

std::vector<AdNetwork> AdNetworks::All() {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    std::vector<AdNetwork> out;
    for (size_t i = 0; i < s.networks.size(); ++i) out.push_back(AdNetwork{static_cast<int>(i)});
    return out;
}

std::string AdNetworks::Name(AdNetwork network) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    const auto* e = Entry(s, network);
    return e ? e->name : "?";
}

int AdNetworks::TierCount(AdNetwork network) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    const auto* e = Entry(s, network);
    return e ? static_cast<int>(e->tiers.size()) : 0;
}

std::optional<std::string> AdNetworks::TierName(AdNetwork network, int tier) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    const auto* e = Entry(s, network);
    if (!e || tier < 0 || static_cast<size_t>(tier) >= e->tiers.size()) return std::nullopt;
    return e->tiers[tier];
}

std::optional<int> AdNetworks::ParseTier(AdNetwork network, std::string_view text) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    const auto* e = Entry(s, network);
    if (!e) return std::nullopt;
    // The match is exact, case included, and the first of two equal names wins.
    for (size_t i = 0; i < e->tiers.size(); ++i)
        if (e->tiers[i] == text) return static_cast<int>(i);
    return std::nullopt;
}

std::string AdNetworks::NameList() {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    std::string out;
    for (size_t i = 0; i < s.networks.size(); ++i) {
        // The separator goes before a name: with three names, i = 1 adds ", " and i = 2, the last,
        // adds " or ". A single name gets none.
        if (i > 0) out += i + 1 == s.networks.size() ? " or " : ", ";
        out += s.networks[i].name;
    }
    return out;
}
