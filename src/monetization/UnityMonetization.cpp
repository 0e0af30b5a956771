#include "monetization/UnityMonetization.h"

#include "monetization/MonetizationManager.h"
#include "platform/services/ads/SecondAdNetwork.h"
#include "state/GameManager.h"

using QuillmontMonetization::MonetizationManager;

UnityMonetization::UnityMonetization(const std::string& UnityId, std::string IntID, std::string RewID, bool isTesting)
    : InterstitialPlacementId(std::move(IntID)), RewardedPlacementId(std::move(RewID)) {
    SecondAdNetwork::Initialize(UnityId, isTesting, this);
}

void UnityMonetization::LoadInterstitial() { SecondAdNetwork::Load(InterstitialPlacementId, this); }

bool UnityMonetization::IsInterstitialLoaded() { return isInterstitialReady; }

void UnityMonetization::ShowInterstitial() { SecondAdNetwork::Show(InterstitialPlacementId, this); }

void UnityMonetization::LoadRewarded() { SecondAdNetwork::Load(RewardedPlacementId, this); }

bool UnityMonetization::IsRewardedLoaded() { return isRewardedReady; }

void UnityMonetization::ShowRewarded() { SecondAdNetwork::Show(RewardedPlacementId, this); }

void UnityMonetization::OnInitializationComplete() {
    if (MonetizationManager::instance) MonetizationManager::instance->OnUnityAdsInitialized();
}

void UnityMonetization::OnInitializationFailed(SecondAdNetworkInitializationError, const std::string&) {}

void UnityMonetization::OnAdLoaded(const std::string& placementId) {
    if (placementId == InterstitialPlacementId)
        isInterstitialReady = true;
    else if (placementId == RewardedPlacementId)
        isRewardedReady = true;
}

void UnityMonetization::OnAdFailedToLoad(const std::string& placementId, SecondAdNetworkLoadError, const std::string&) {
    if (placementId == InterstitialPlacementId)
        isInterstitialReady = false;
    else if (placementId == RewardedPlacementId)
        isRewardedReady = false;
}

void UnityMonetization::OnShowFailure(const std::string&, SecondAdNetworkShowError, const std::string&) {}

void UnityMonetization::OnShowStart(const std::string&) {}

void UnityMonetization::OnShowClick(const std::string&) {}

void UnityMonetization::OnShowComplete(const std::string& placementId, SecondAdNetworkShowCompletionState) {
    if (placementId == RewardedPlacementId && GameManager::instance) GameManager::instance->OnWatchVideoReward();
    // A shown placement is used up: it is not ready until it has loaded again.
    if (placementId == InterstitialPlacementId) {
        isInterstitialReady = false;
        LoadInterstitial();
    } else if (placementId == RewardedPlacementId) {
        isRewardedReady = false;
        LoadRewarded();
    }
}
