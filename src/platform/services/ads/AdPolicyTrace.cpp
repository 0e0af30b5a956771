/*
 * Turns one ad event into a JSON record, looks up the registered network and tier names for it and
 * passes it to the engine's trace.
 */
#include "platform/services/ads/AdPolicyTrace.h"

#include "platform/core/Trace.h"
#include "platform/services/ads/AdNetworks.h"

void AdPolicyTrace::Emit(AdNetwork network, std::optional<AdFormat> format, int tier, const char* event,
                         nlohmann::json extra) {
    // Building the record costs allocations; skip it when nobody listens.
    if (!Trace::enabled()) return;
    const auto tierName = AdNetworks::TierName(network, tier);
    nlohmann::json j = {{"network", AdNetworks::Name(network)},
                        {"format", format ? nlohmann::json(AdPolicy::FormatName(*format)) : nlohmann::json(nullptr)},
                        {"tier", tierName ? nlohmann::json(*tierName) : nlohmann::json(nullptr)},
                        {"event", event}};
    // Merged last, so a detail with the same key replaces the standard field; the default null
    // adds nothing.
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) j[k] = v;
    Trace::Emit("ad", std::move(j));
}
