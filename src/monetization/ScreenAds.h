// The ad side of the hub's screen hooks: which switches of the monetization data each hook reads and which
// banner, big-banner and interstitial calls of the mediation manager follow, in order.
#pragma once

#include "state/AdRequests.h"

class ScreenAds final : public AdRequests {
public:
    void Hook(AdHook hook, const MonetizationData& data) override;
    void ShowRewarded() override;

    // Makes the live mediation manager the hub's ad layer (its first instance calls this when it wakes).
    static void Install();
};
