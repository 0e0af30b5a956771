/*
 * Passes load and show requests for two placements to the ad SDK and turns its reports into two
 * ready flags. A successful load sets the flag of the placement it names; a show, a failed load or
 * a completed show clears it. When a show ends or fails, the same placement is loaded again, while
 * the first load has to be requested by a caller. Initialisation and completion reports are also
 * passed to the managers that exist at that moment.
 */
#include "monetization/UnityMonetization.h"

#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationManager.h"
#include "state/GameManager.h"

using QuillmontMonetization::MonetizationManager;

UnityMonetization::UnityMonetization(const std::string& UnityId, std::string IntID, std::string RewID, bool isTesting)
    : InterstitialPlacementId(std::move(IntID)), RewardedPlacementId(std::move(RewID)),
      sdk_(MediationNetworks::Second()) {
    // Runs in the body, after the ids and flags are set up, so a report that arrived during this
    // call would find them ready.
    sdk_.Initialize(UnityId, isTesting, this);
}

void UnityMonetization::LoadInterstitial() {
    sdk_.Load(InterstitialPlacementId, this);
}

bool UnityMonetization::IsInterstitialLoaded() {
    return isInterstitialReady;
}

// A shown placement is used up at once: until it has loaded again a request goes on to the next source.
void UnityMonetization::ShowInterstitial() {
    // Cleared before the SDK call: clearing it afterwards could wipe out a flag set by a report
    // that arrives inside Show.
    isInterstitialReady = false;
    sdk_.Show(InterstitialPlacementId, this);
}

void UnityMonetization::LoadRewarded() {
    sdk_.Load(RewardedPlacementId, this);
}

bool UnityMonetization::IsRewardedLoaded() {
    return isRewardedReady;
}

void UnityMonetization::ShowRewarded() {
    isRewardedReady = false;
    sdk_.Show(RewardedPlacementId, this);
}

void UnityMonetization::OnInitializationComplete() {
    // Without a manager the report is dropped; nothing here keeps it for later.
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

void UnityMonetization::OnShowFailure(const std::string& placementId, SecondAdNetworkShowError, const std::string&) {
    // The flag was cleared by the show; a load brings it back.
    if (placementId == InterstitialPlacementId)
        LoadInterstitial();
    else if (placementId == RewardedPlacementId)
        LoadRewarded();
}

void UnityMonetization::OnShowStart(const std::string&) {}

void UnityMonetization::OnShowClick(const std::string&) {}

void UnityMonetization::OnShowComplete(const std::string& placementId, SecondAdNetworkShowCompletionState) {
    if (placementId == RewardedPlacementId && GameManager::instance) GameManager::instance->OnWatchVideoReward();
    // A shown placement is used up: it is not ready until it has loaded again.
    if (placementId == InterstitialPlacementId) {
        isInterstitialReady = false;
        // The manager is told after the flag is cleared and before the reload, so a readiness
        // query from inside this call gets false.
        if (MonetizationManager::instance) MonetizationManager::instance->OnInterstitialClosed();
        LoadInterstitial();
    } else if (placementId == RewardedPlacementId) {
        isRewardedReady = false;
        LoadRewarded();
    }
}
