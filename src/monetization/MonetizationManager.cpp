#include "monetization/MonetizationManager.h"

#include "monetization/AdmobMonetization.h"
#include "monetization/MonetizationData.h"
#include "monetization/ScreenAds.h"
#include "monetization/UnityMonetization.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "state/GameData.h"

#include <algorithm>
#include <cmath>

namespace QuillmontMonetization {

namespace {
void TraceOp(const char* op) {
    if (Trace::enabled()) Trace::Emit("ad", {{"op", op}});
}
void TraceOp(const char* op, bool value) {
    if (Trace::enabled()) Trace::Emit("ad", {{"op", op}, {"switch", value}});
}
} // namespace

MonetizationManager::MonetizationManager() = default;

MonetizationManager::~MonetizationManager() = default;

void MonetizationManager::DeclareOperations(Operations<MonetizationManager>& ops) {
    ops.Add("ShowInterstitial", &MonetizationManager::ShowInterstitial);
    ops.Add("ShowRewarded", &MonetizationManager::ShowRewarded);
    ops.Add("ShowBanner", static_cast<void (MonetizationManager::*)(bool)>(&MonetizationManager::ShowBanner));
    ops.Add("ShowBigBanner", static_cast<void (MonetizationManager::*)(bool)>(&MonetizationManager::ShowBigBanner));
    ops.Add("HideBanner", &MonetizationManager::HideBanner);
    ops.Add("HideBigBanner", &MonetizationManager::HideBigBanner);
}

void MonetizationManager::Awake() {
    // Unlike the other managers, a copy too survives until its destroy at the end of the frame.
    DontDestroyOnLoad(gameObject());
    switch (ClaimInstance(instance, *this)) {
    case InstanceClaim::First:
        RegisterSnapshots();
        ScreenAds::Install();
        break;
    case InstanceClaim::Again: break;
    case InstanceClaim::Copy: Destroy(gameObject()); break;
    }
}

void MonetizationManager::Start() {
    if (instance.get() != this) return; // a duplicate on its way out
    if (!MData) throw MissingReferenceError("MonetizationManager: MData is not set");
    const bool isTesting = MData->isTesting;

    unity = std::make_unique<UnityMonetization>(UnityId, UnityInt, UnityRew, isTesting);

    auto tier = [&](const std::string& i, const std::string& r, const std::string& b, const std::string& bb,
                    int32_t number) {
        return isTesting ? std::make_unique<AdmobMonetization>(ITID, RTID, BTID, BBTID, BW, BH, BBW, BBH, number)
                         : std::make_unique<AdmobMonetization>(i, r, b, bb, BW, BH, BBW, BBH, number);
    };
    UltraHigh = tier(AdmobUltraHighInt, AdmobUltraHighRew, AdmobUltraHighB, AdmobUltraHighBB, 0);
    SuperHigh = tier(AdmobSuperHighInt, AdmobSuperHighRew, AdmobSuperHighB, AdmobSuperHighBB, 1);
    SimpleHigh = tier(AdmobSimpleHighInt, AdmobSimpleHighRew, AdmobSimpleHighB, AdmobSimpleHighBB, 2);
    SuperMed = tier(AdmobSuperMedInt, AdmobSuperMedRew, AdmobSuperMedB, AdmobSuperMedBB, 3);
    SimpleMed = tier(AdmobSimpleMedInt, AdmobSimpleMedRew, AdmobSimpleMedB, AdmobSimpleMedBB, 4);
    SimpleLow = tier(AdmobSimpleLowInt, AdmobSimpleLowRew, AdmobSimpleLowB, AdmobSimpleLowBB, 5);

    AppOpen = std::make_unique<AdmobMonetization>(isTesting ? AppOpenTestID : AdmobAppOpen);

    // The completion may come after this manager is gone (tests); the handle then reads empty.
    Ref<MonetizationManager> self(this);
    FirstAdNetwork::Initialize([self](const FirstAdNetworkInitStatus&) {
        if (self) self->OnGoogleAdsInitialized();
    });
    appStateListener_ = FirstAdNetwork::AddAppStateListener([self](FirstAdNetworkAppState state) {
        if (self) self->OnAppStateChanged(state);
    });
}

void MonetizationManager::OnDestroy() {
    if (appStateListener_) FirstAdNetwork::RemoveAppStateListener(appStateListener_);
    appStateListener_ = 0;
}

void MonetizationManager::RegisterSnapshots() {
    // Read at snapshot time: the asset may be set after creation, and the manager may be gone.
    Ref<MonetizationManager> self(this);
    Snapshot::Register("MonetizationData",
                       [self] { return self && self->MData ? self->MData->ToJson() : nlohmann::json(nullptr); });
    Snapshot::Register("MonetizationManager", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        return {{"GoogleAdsInitialized", self->GoogleAdsInitialized},
                {"UnityAdsInitialized", self->UnityAdsInitialized},
                {"CanShowBanner", self->CanShowBanner},
                {"CanShowBigBanner", self->CanShowBigBanner},
                {"MinNumberBannerList", self->MinNumberBannerList},
                {"MinNumberBigBannerList", self->MinNumberBigBannerList},
                {"CurrentBannerPriorities", self->CurrentBannerPriorities},
                {"CurrentBigBannerPriorities", self->CurrentBigBannerPriorities}};
    });
}

bool MonetizationManager::RemoveAdsChecker() const {
    return Gdata && Gdata->RemoveAds;
}

AdmobMonetization* MonetizationManager::Tier(int32_t tierNumber) const {
    switch (tierNumber) {
    case 0: return UltraHigh.get();
    case 1: return SuperHigh.get();
    case 2: return SimpleHigh.get();
    case 3: return SuperMed.get();
    case 4: return SimpleMed.get();
    case 5: return SimpleLow.get();
    default: return nullptr;
    }
}

void MonetizationManager::OnGoogleAdsInitialized() {
    GoogleAdsInitialized = true;
    LoadInterstitialMediation(1, true);
    LoadRewardedVideoMediation(1, true);
    StartCoroutine(LoadBanner(1, true));
    StartCoroutine(LoadBigBanner(1, true));
    LoadAppOpen();
}

void MonetizationManager::OnUnityAdsInitialized() {
    UnityAdsInitialized = true;
    LoadInterstitialMediation(0, true);
    LoadRewardedVideoMediation(0, true);
}

void MonetizationManager::LoadInterstitialMediation(int32_t type, bool LoadStatus) {
    if (RemoveAdsChecker() || !LoadStatus) return;
    if (type == 1) {
        for (int32_t t = 0; t < 6; ++t)
            if (auto* a = Tier(t)) a->LoadInterstitial();
    } else if (type == 0) {
        if (unity) unity->LoadInterstitial();
    }
}

void MonetizationManager::LoadRewardedVideoMediation(int32_t type, bool LoadStatus) {
    if (!LoadStatus) return;
    if (type == 1) {
        for (int32_t t = 0; t < 6; ++t)
            if (auto* a = Tier(t)) a->LoadRewarded();
    } else if (type == 0) {
        if (unity) unity->LoadRewarded();
    }
}

// Interstitials and rewarded videos.

void MonetizationManager::ShowInterstitial(bool AdCheck) {
    const bool wanted = !RemoveAdsChecker() && AdCheck;
    // Too soon after the last one: the request is traced as skipped and no network is asked.
    if (const double left = wanted && MData ? pacing_.Left(Time::unscaledTime(), MData->InterstitialCooldown) : 0.0;
        left > 0.0) {
        if (Trace::enabled())
            Trace::Emit("ad", {{"op", "ShowInterstitial"},
                               {"switch", AdCheck},
                               {"skipped", "cooldown"},
                               {"left", std::round(left * 1000.0) / 1000.0}});
        return;
    }
    TraceOp("ShowInterstitial", AdCheck);
    if (!wanted) return;
    PrioritySettingInterstitial();
}

void MonetizationManager::OnInterstitialClosed() {
    pacing_.Closed(Time::unscaledTime());
}

void MonetizationManager::PrioritySettingInterstitial() {
    if (!MData) return;
    for (int32_t p : {MData->PI1, MData->PI2, MData->PI3, MData->PI4, MData->PI5, MData->PI6, MData->PI7})
        if (SwitchInterstitial(p)) return;
}

bool MonetizationManager::SwitchInterstitial(int32_t Priority) {
    if (Priority == 0) {
        if (UnityAdsInitialized && unity && unity->IsInterstitialLoaded()) {
            unity->ShowInterstitial();
            return true;
        }
        return false;
    }
    AdmobMonetization* tier = Tier(Priority - 1);
    if (!tier || !GoogleAdsInitialized) return false;
    if (tier->IsInterstitialLoaded()) {
        tier->ShowInterstitial();
        return true;
    }
    return false;
}

void MonetizationManager::ShowRewarded() {
    TraceOp("ShowRewarded");
    if (!MData || !MData->RewardedVideo) return;
    PrioritySettingRewarded();
}

void MonetizationManager::PrioritySettingRewarded() {
    for (int32_t p : {MData->PR1, MData->PR2, MData->PR3, MData->PR4, MData->PR5, MData->PR6, MData->PR7})
        if (SwitchRewarded(p)) return;
}

bool MonetizationManager::SwitchRewarded(int32_t Priority) {
    if (Priority == 0) {
        if (UnityAdsInitialized && unity && unity->IsRewardedLoaded()) {
            unity->ShowRewarded();
            return true;
        }
        return false;
    }
    AdmobMonetization* tier = Tier(Priority - 1);
    if (!tier || !GoogleAdsInitialized) return false;
    if (tier->IsRewardedLoaded()) {
        tier->ShowRewarded();
        return true;
    }
    return false;
}

// App-open.

void MonetizationManager::LoadAppOpen() {
    if (RemoveAdsChecker() || !AppOpen) return;
    AssignAppOpenOrientation();
    AppOpen->LoadAppOpen();
}

void MonetizationManager::AssignAppOpenOrientation() {
    if (AppOpen) AppOpen->AssignAppOpenOrientation(AppOpenOrientation);
}

void MonetizationManager::OnAppStateChanged(FirstAdNetworkAppState state) {
    if (!RemoveAdsChecker() && state == FirstAdNetworkAppState::Foreground && MData && MData->AppOpen && AppOpen)
        AppOpen->ShowAppOpen();
}

// Banner mediation: the banner and the big banner run the same steps, each on its own slot.

MonetizationManager::BannerSlot MonetizationManager::Banner() {
    return {CurrentBannerPriorities,
            MinNumberBannerList,
            PrevMinNumberBannerList,
            CanShowBanner,
            BPos,
            &AdmobMonetization::AssignBannerPosition,
            &AdmobMonetization::ShowBanner,
            &AdmobMonetization::HideBanner,
            &MonetizationManager::LoadBanner};
}

MonetizationManager::BannerSlot MonetizationManager::BigBanner() {
    return {CurrentBigBannerPriorities,
            MinNumberBigBannerList,
            PrevMinNumberBigBannerList,
            CanShowBigBanner,
            BBPos,
            &AdmobMonetization::AssignBigBannerPosition,
            &AdmobMonetization::ShowBigBanner,
            &AdmobMonetization::HideBigBanner,
            &MonetizationManager::LoadBigBanner};
}

Routine MonetizationManager::LoadBanner(int32_t type, bool LoadStatus) {
    return LoadSlot(Banner(), type, LoadStatus);
}

Routine MonetizationManager::LoadBigBanner(int32_t type, bool LoadStatus) {
    return LoadSlot(BigBanner(), type, LoadStatus);
}

Routine MonetizationManager::LoadSlot(BannerSlot slot, int32_t type, bool LoadStatus) {
    if (RemoveAdsChecker()) co_return;
    if (LoadStatus && type == 1) {
        for (int32_t t = 0; t < 6; ++t)
            if (auto* a = Tier(t)) (a->*slot.assign)(slot.position);
    }
    co_await WaitForSeconds{20.0f};
    StartCoroutine((this->*slot.load)(1, GoogleAdsInitialized));
}

void MonetizationManager::SlotLoaded(const BannerSlot& slot, int32_t comingIndex) {
    slot.priorities.push_back(comingIndex);
    std::vector<int32_t> unique;
    for (int32_t n : slot.priorities)
        if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
    slot.priorities = std::move(unique);
    slot.minNumber = *std::min_element(slot.priorities.begin(), slot.priorities.end());
    if (slot.minNumber != slot.prevMinNumber) {
        SlotView(slot, slot.prevMinNumber, false);
        if (slot.canShow) SlotView(slot, slot.minNumber, true);
    }
    slot.prevMinNumber = slot.minNumber;
}

void MonetizationManager::SlotLoadFailed(const BannerSlot& slot, int32_t comingIndex) {
    auto& l = slot.priorities;
    l.erase(std::remove(l.begin(), l.end(), comingIndex), l.end());
}

void MonetizationManager::SlotSwitch(const BannerSlot& slot, bool show) {
    if (RemoveAdsChecker() || !GoogleAdsInitialized) return;
    slot.canShow = show;
    SlotView(slot, slot.minNumber, show);
}

void MonetizationManager::SlotHide(const BannerSlot& slot) {
    slot.canShow = false;
    SlotView(slot, slot.minNumber, false);
}

void MonetizationManager::SlotView(const BannerSlot& slot, int32_t tierNumber, bool show) {
    if (auto* a = Tier(tierNumber)) (a->*(show ? slot.show : slot.hide))();
}

void MonetizationManager::BannerPriority(int32_t comingIndex) {
    SlotLoaded(Banner(), comingIndex);
}

void MonetizationManager::OnBannerLoadFail(int32_t comingIndex) {
    SlotLoadFailed(Banner(), comingIndex);
}

void MonetizationManager::ShowBanner(bool BannerCheck) {
    TraceOp("ShowBanner", BannerCheck);
    SlotSwitch(Banner(), BannerCheck);
}

void MonetizationManager::HideBanner() {
    TraceOp("HideBanner");
    SlotHide(Banner());
}

void MonetizationManager::ShowBanner(int32_t comingPriorityIndex) {
    SlotView(Banner(), comingPriorityIndex, true);
}

void MonetizationManager::JustHideBanner(int32_t comingPriorityIndex) {
    SlotView(Banner(), comingPriorityIndex, false);
}

void MonetizationManager::BigBannerPriority(int32_t comingIndex) {
    SlotLoaded(BigBanner(), comingIndex);
}

void MonetizationManager::OnBigBannerLoadFail(int32_t comingIndex) {
    SlotLoadFailed(BigBanner(), comingIndex);
}

void MonetizationManager::ShowBigBanner(bool BannerCheck) {
    TraceOp("ShowBigBanner", BannerCheck);
    SlotSwitch(BigBanner(), BannerCheck);
}

void MonetizationManager::HideBigBanner() {
    TraceOp("HideBigBanner");
    SlotHide(BigBanner());
}

void MonetizationManager::ShowBigBanner(int32_t comingPriorityIndex) {
    SlotView(BigBanner(), comingPriorityIndex, true);
}

void MonetizationManager::JustHideBigBanner(int32_t comingPriorityIndex) {
    SlotView(BigBanner(), comingPriorityIndex, false);
}

} // namespace QuillmontMonetization
