/*
 * Grants the default reward, 1.0 "coins", when a video closes after being watched to its end.
 */
#include "platform/services/ads/FirstAdNetworkRewardedAd.h"

void FirstAdNetworkRewardedAd::OnFinished(bool watchedToEnd) {
    if (!watchedToEnd) return;
    FirstAdNetworkReward reward;
    Emit("earned-reward", {{"type", reward.type}, {"amount", reward.amount}});
    // The handler may destroy this ad, so no member may be used after the call.
    if (OnUserEarnedReward) OnUserEarnedReward(reward);
}
