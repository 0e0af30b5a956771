// The simulated SDK of the second network's shape, for the network its creator names: initialisation with a game
// id and test mode, then load and show of placements, each report delivered to its listener on the main thread
// in a later frame.
#pragma once

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/SecondAdNetworkInitializationListener.h"
#include "platform/services/ads/SecondAdNetworkLoadListener.h"
#include "platform/services/ads/SecondAdNetworkShowListener.h"

#include <nlohmann/json.hpp>

#include <string>

class SecondAdNetwork {
public:
    // A handle: the state is the ad services', per network (AdServices::Reset forgets it).
    explicit SecondAdNetwork(AdNetwork network) : network_(network) {}
    AdNetwork network() const { return network_; }

    void Initialize(const std::string& gameId, bool testMode, SecondAdNetworkInitializationListener* listener) const;
    bool isInitialized() const;
    bool testMode() const;

    // A load before initialisation or of an empty id fails; a load under way for the placement is replaced.
    void Load(const std::string& placementId, SecondAdNetworkLoadListener* listener) const;
    // Shows a loaded placement on the overlay; a shown placement must be loaded again before its next show.
    void Show(const std::string& placementId, SecondAdNetworkShowListener* listener) const;
    bool IsLoaded(const std::string& placementId) const;

    // The network's dashboard: whether a placement serves interstitials or rewarded videos. Unconfigured ids
    // containing "ewarded" are rewarded, the rest interstitials.
    void SetPlacementFormat(const std::string& placementId, AdFormat format) const;
    AdFormat PlacementFormat(const std::string& placementId) const;

private:
    void Emit(const std::string& placementId, const char* event, nlohmann::json extra = nlohmann::json::object()) const;

    AdNetwork network_;
};
