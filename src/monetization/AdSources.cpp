/*
 * Answers lookups by name, position and network from one constant table; the pointers and span it
 * returns refer to static storage.
 */
#include "monetization/AdSources.h"

#include <algorithm>

namespace {
constexpr AdSource kSources[] = {
    {1, "UltraHigh", AdSources::kFirstNetwork, 0},  {2, "SuperHigh", AdSources::kFirstNetwork, 1},
    {3, "SimpleHigh", AdSources::kFirstNetwork, 2}, {4, "SuperMed", AdSources::kFirstNetwork, 3},
    {5, "SimpleMed", AdSources::kFirstNetwork, 4},  {6, "SimpleLow", AdSources::kFirstNetwork, 5},
    {0, "Unity", AdSources::kSecondNetwork, -1},
};
} // namespace

std::span<const AdSource> AdSources::All() {
    return kSources;
}

const AdSource* AdSources::ByName(std::string_view name) {
    for (const AdSource& s : kSources)
        if (name == s.name) return &s;
    return nullptr;
}

int32_t AdSources::StandardPriority(size_t index) {
    // Index 6 gives 0, the last row's number; index 7 gives -1.
    return index < std::size(kSources) ? kSources[index].priority : -1;
}

std::vector<std::string> AdSources::TierNames(int32_t network) {
    std::vector<std::string> names;
    for (const AdSource& s : kSources) {
        if (s.network != network || s.tier < 0) continue;
        // Names are placed by tier, not by row, so the list grows to fit. The second network's
        // only row is untiered and yields an empty list.
        if (names.size() <= static_cast<size_t>(s.tier)) names.resize(s.tier + 1);
        names[s.tier] = s.name;
    }
    return names;
}
