// The simulated second ad network's SDK: initialisation with a game id and test mode, then load and show of
// placements, each report delivered to its listener on the main thread in a later frame.
#pragma once

#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/SecondAdNetworkInitializationListener.h"
#include "platform/services/ads/SecondAdNetworkLoadListener.h"
#include "platform/services/ads/SecondAdNetworkShowListener.h"

#include <string>

class SecondAdNetwork {
public:
    static void Initialize(const std::string& gameId, bool testMode, SecondAdNetworkInitializationListener* listener);
    static bool isInitialized();
    static bool testMode();

    // A load before initialisation or of an empty id fails; a load under way for the placement is replaced.
    static void Load(const std::string& placementId, SecondAdNetworkLoadListener* listener);
    // Shows a loaded placement on the overlay; a shown placement must be loaded again before its next show.
    static void Show(const std::string& placementId, SecondAdNetworkShowListener* listener);
    static bool IsLoaded(const std::string& placementId);

    // The network's dashboard: whether a placement serves interstitials or rewarded videos. Unconfigured ids
    // containing "ewarded" are rewarded, the rest interstitials.
    static void SetPlacementFormat(const std::string& placementId, AdFormat format);
    static AdFormat PlacementFormat(const std::string& placementId);

    static void Reset();
};
