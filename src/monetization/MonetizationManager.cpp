/*
 * Mediates between one adapter per tier of the first ad network and a single adapter for the
 * second. Start builds the adapters, files them in slots by priority and initializes the first
 * network, whose completion sets its started flag and begins the loads. Full-screen requests walk
 * the settings' priority numbers and stop at the first slot that is started and loaded. Banner
 * requests go to the lowest tier number worked out from load reports, and both banner kinds share
 * the same steps through a BannerSlot. Removing ads blocks interstitials, app-open ads and banner
 * loading, but not rewarded videos.
 */
#include "monetization/MonetizationManager.h"

#include "monetization/AdSources.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/MediationNetworks.h"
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

// The first network's tiers by tier number: the adapter field and its four ad-unit ids.
struct TierFields {
    // Pointers to members name a field without an object, so one constant table serves whichever
    // manager applies it.
    std::unique_ptr<AdmobMonetization> MonetizationManager::*adapter;
    std::string MonetizationManager::*interstitial;
    std::string MonetizationManager::*rewarded;
    std::string MonetizationManager::*banner;
    std::string MonetizationManager::*bigBanner;
};
using M = MonetizationManager;
// A row's index is its tier number. Reordering the rows changes which tier banner mediation
// prefers, as lower numbers win, and which adapter a source's tier number reaches.
constexpr TierFields kTiers[] = {
    {&M::UltraHigh, &M::AdmobUltraHighInt, &M::AdmobUltraHighRew, &M::AdmobUltraHighB, &M::AdmobUltraHighBB},
    {&M::SuperHigh, &M::AdmobSuperHighInt, &M::AdmobSuperHighRew, &M::AdmobSuperHighB, &M::AdmobSuperHighBB},
    {&M::SimpleHigh, &M::AdmobSimpleHighInt, &M::AdmobSimpleHighRew, &M::AdmobSimpleHighB, &M::AdmobSimpleHighBB},
    {&M::SuperMed, &M::AdmobSuperMedInt, &M::AdmobSuperMedRew, &M::AdmobSuperMedB, &M::AdmobSuperMedBB},
    {&M::SimpleMed, &M::AdmobSimpleMedInt, &M::AdmobSimpleMedRew, &M::AdmobSimpleMedB, &M::AdmobSimpleMedBB},
    {&M::SimpleLow, &M::AdmobSimpleLowInt, &M::AdmobSimpleLowRew, &M::AdmobSimpleLowB, &M::AdmobSimpleLowBB},
};
constexpr int32_t kTierCount = static_cast<int32_t>(std::size(kTiers));
} // namespace

MonetizationManager::MonetizationManager() = default;

// Defined here because destroying a unique_ptr needs the adapter's complete type, which this file
// includes.
MonetizationManager::~MonetizationManager() = default;

void MonetizationManager::DeclareOperations(Operations<MonetizationManager>& ops) {
    ops.Add("ShowInterstitial", &MonetizationManager::ShowInterstitial);
    ops.Add("ShowRewarded", &MonetizationManager::ShowRewarded);
    // ShowBanner also has an overload taking a tier number, so the cast is needed to pick the
    // on/off switch.
    ops.Add("ShowBanner", static_cast<void (MonetizationManager::*)(bool)>(&MonetizationManager::ShowBanner));
    ops.Add("ShowBigBanner", static_cast<void (MonetizationManager::*)(bool)>(&MonetizationManager::ShowBigBanner));
    ops.Add("HideBanner", &MonetizationManager::HideBanner);
    ops.Add("HideBigBanner", &MonetizationManager::HideBigBanner);
}

void MonetizationManager::Awake() {
    // Unlike the other managers, a copy too survives until its destroy at the end of the frame.
    DontDestroyOnLoad(gameObject());
    // Only the first instance registers the snapshots and installs ScreenAds; a copy would
    // register snapshots that read an object about to be destroyed.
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
    // Checked before anything is built, since the asset's test switch decides which ids the
    // adapters get.
    if (!MData) throw MissingReferenceError("MonetizationManager: MData is not set");
    const bool isTesting = MData->isTesting;

    unity = std::make_unique<UnityMonetization>(UnityId, UnityInt, UnityRew, isTesting);

    for (int32_t number = 0; number < kTierCount; ++number) {
        const TierFields& t = kTiers[number];
        // In test mode every tier gets the same four ids, and only the number tells the adapters
        // apart.
        this->*t.adapter =
            isTesting ? std::make_unique<AdmobMonetization>(ITID, RTID, BTID, BBTID, BW, BH, BBW, BBH, number)
                      : std::make_unique<AdmobMonetization>(this->*t.interstitial, this->*t.rewarded, this->*t.banner,
                                                            this->*t.bigBanner, BW, BH, BBW, BBH, number);
    }

    AppOpen = std::make_unique<AdmobMonetization>(isTesting ? AppOpenTestID : AdmobAppOpen);

    // Slots hold plain pointers to the adapters, so they are emptied and refilled after the
    // adapters are made; a slot kept from before would point at a destroyed one.
    slots_.clear();
    for (const AdSource& s : AdSources::All()) AddSlot({s.priority, s.network, AdapterOf(s), StartedFlagOf(s.network)});

    // The completion may come after this manager is gone (tests); the handle then reads empty.
    Ref<MonetizationManager> self(this);
    const FirstAdNetwork first(MediationNetworks::First());
    // The slots must be filled by now, because the completion walks them to start the loads.
    first.Initialize([self](const FirstAdNetworkInitStatus&) {
        if (self) self->OnGoogleAdsInitialized();
    });
    appStateListener_ = first.AddAppStateListener([self](FirstAdNetworkAppState state) {
        if (self) self->OnAppStateChanged(state);
    });
}

void MonetizationManager::OnDestroy() {
    // Zero means no listener was added, as for a duplicate that left Start early, so such a copy
    // removes nothing.
    if (appStateListener_) FirstAdNetwork(MediationNetworks::First()).RemoveAppStateListener(appStateListener_);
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
    // Without game data the player counts as not having removed ads.
    return Gdata && Gdata->RemoveAds;
}

// The network slots.

AdsManager* MonetizationManager::AdapterOf(const AdSource& source) const {
    switch (source.network) {
    case AdSources::kFirstNetwork: return Tier(source.tier);
    case AdSources::kSecondNetwork: return unity.get();
    default: return nullptr;
    }
}

// Slots are built before the first network reports that it has started, so they keep the flag's
// address and see the change when it comes; a copied value would stay false.
const bool* MonetizationManager::StartedFlagOf(int32_t network) const {
    switch (network) {
    case AdSources::kFirstNetwork: return &GoogleAdsInitialized;
    case AdSources::kSecondNetwork: return &UnityAdsInitialized;
    default: return nullptr;
    }
}

AdsManager* MonetizationManager::Tier(int32_t tierNumber) const {
    // Numbers outside 0 to 5 give null, which SlotView and LoadSlot skip, so callers may pass a
    // number that names no tier.
    if (tierNumber < 0 || tierNumber >= kTierCount) return nullptr;
    return (this->*kTiers[tierNumber].adapter).get();
}

void MonetizationManager::AddSlot(NetworkSlot slot) {
    // A later source with the same priority replaces the earlier one in place, which keeps
    // priorities unique for SlotFor.
    for (NetworkSlot& s : slots_)
        if (s.priority == slot.priority) {
            s = slot;
            return;
        }
    slots_.push_back(slot);
}

const MonetizationManager::NetworkSlot* MonetizationManager::SlotFor(int32_t priority) const {
    for (const NetworkSlot& s : slots_)
        if (s.priority == priority) return &s;
    return nullptr;
}

bool MonetizationManager::ShowFrom(const NetworkSlot* slot, bool (AdsManager::*loaded)(), void (AdsManager::*show)()) {
    // The started flag is tested before the adapter is asked anything. A true result means the
    // show was requested, which ends the caller's walk through the priorities; it does not say
    // that the ad appeared.
    if (!slot || !slot->adapter || !slot->started || !*slot->started) return false;
    if (!(slot->adapter->*loaded)()) return false;
    (slot->adapter->*show)();
    return true;
}

void MonetizationManager::OnGoogleAdsInitialized() {
    // Set before the loads, as ShowFrom reads this flag through the slots and SlotSwitch ignores
    // requests until it is true.
    GoogleAdsInitialized = true;
    LoadInterstitialMediation(AdSources::kFirstNetwork, true);
    LoadRewardedVideoMediation(AdSources::kFirstNetwork, true);
    StartCoroutine(LoadBanner(AdSources::kFirstNetwork, true));
    StartCoroutine(LoadBigBanner(AdSources::kFirstNetwork, true));
    LoadAppOpen();
}

void MonetizationManager::OnUnityAdsInitialized() {
    // Only full-screen loads follow here, since the banners and the app-open ad belong to the
    // first network's adapters.
    UnityAdsInitialized = true;
    LoadInterstitialMediation(AdSources::kSecondNetwork, true);
    LoadRewardedVideoMediation(AdSources::kSecondNetwork, true);
}

void MonetizationManager::LoadInterstitialMediation(int32_t type, bool LoadStatus) {
    if (RemoveAdsChecker() || !LoadStatus) return;
    // Every slot of the network loads its own ad, so a later show can fall through to another tier
    // when the preferred one is not ready.
    for (const NetworkSlot& s : slots_)
        if (s.network == type && s.adapter) s.adapter->LoadInterstitial();
}

void MonetizationManager::LoadRewardedVideoMediation(int32_t type, bool LoadStatus) {
    // Removing ads is not checked here, so rewarded videos still load for a player who has done
    // so.
    if (!LoadStatus) return;
    for (const NetworkSlot& s : slots_)
        if (s.network == type && s.adapter) s.adapter->LoadRewarded();
}

// Interstitials and rewarded videos.

void MonetizationManager::ShowInterstitial(bool AdCheck) {
    // An unwanted request leaves the remaining time at 0, so it gets the ordinary trace line and
    // is never reported as a cooldown skip.
    const bool wanted = !RemoveAdsChecker() && AdCheck;
    // Too soon after the last one: the request is traced as skipped and no network is asked.
    if (const double left = wanted && MData ? pacing_.Left(Time::unscaledTime(), MData->InterstitialCooldown) : 0.0;
        left > 0.0) {
        // The wait is rounded to milliseconds: closed at 100 with a cooldown of 30, a request at
        // 112.3456 has 17.6544 left and traces 17.654.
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
    // This has to be the clock ShowInterstitial reads, or the difference between the two times
    // would mean nothing.
    pacing_.Closed(Time::unscaledTime());
}

void MonetizationManager::PrioritySettingInterstitial() {
    if (!MData) return;
    // The default order is 1 to 6, then 0. If 1 and 2 are not loaded and 3 is, 3 is shown and the
    // rest are not asked. A number without a slot is passed over.
    for (int32_t p : {MData->PI1, MData->PI2, MData->PI3, MData->PI4, MData->PI5, MData->PI6, MData->PI7})
        if (SwitchInterstitial(p)) return;
}

bool MonetizationManager::SwitchInterstitial(int32_t Priority) {
    return ShowFrom(SlotFor(Priority), &AdsManager::IsInterstitialLoaded, &AdsManager::ShowInterstitial);
}

void MonetizationManager::ShowRewarded() {
    TraceOp("ShowRewarded");
    if (!MData || !MData->RewardedVideo) return;
    PrioritySettingRewarded();
}

void MonetizationManager::PrioritySettingRewarded() {
    // MData is read without a check here; ShowRewarded has already returned if it is null.
    for (int32_t p : {MData->PR1, MData->PR2, MData->PR3, MData->PR4, MData->PR5, MData->PR6, MData->PR7})
        if (SwitchRewarded(p)) return;
}

bool MonetizationManager::SwitchRewarded(int32_t Priority) {
    return ShowFrom(SlotFor(Priority), &AdsManager::IsRewardedLoaded, &AdsManager::ShowRewarded);
}

// App-open.

void MonetizationManager::LoadAppOpen() {
    if (RemoveAdsChecker() || !AppOpen) return;
    // Handed over before each load, so the adapter holds the current orientation when the load
    // starts.
    AssignAppOpenOrientation();
    AppOpen->LoadAppOpen();
}

void MonetizationManager::AssignAppOpenOrientation() {
    if (AppOpen) AppOpen->AssignAppOpenOrientation(AppOpenOrientation);
}

void MonetizationManager::OnAppStateChanged(FirstAdNetworkAppState state) {
    // MData->AppOpen is the settings switch and is read on every return to the foreground; the
    // bare AppOpen is the adapter.
    if (!RemoveAdsChecker() && state == FirstAdNetworkAppState::Foreground && MData && MData->AppOpen && AppOpen)
        AppOpen->ShowAppOpen();
}

// Banner mediation: the banner and the big banner run the same steps, each on its own slot.

MonetizationManager::BannerSlot MonetizationManager::Banner() {
    // The list, the two numbers and the show flag are bound by reference, which is how steps
    // taking a const BannerSlot still change the manager's state.
    return {CurrentBannerPriorities,
            MinNumberBannerList,
            PrevMinNumberBannerList,
            CanShowBanner,
            BPos,
            &AdsManager::AssignBannerPosition,
            &AdsManager::ShowBanner,
            &AdsManager::HideBanner,
            &MonetizationManager::LoadBanner};
}

MonetizationManager::BannerSlot MonetizationManager::BigBanner() {
    return {CurrentBigBannerPriorities,
            MinNumberBigBannerList,
            PrevMinNumberBigBannerList,
            CanShowBigBanner,
            BBPos,
            &AdsManager::AssignBigBannerPosition,
            &AdsManager::ShowBigBanner,
            &AdsManager::HideBigBanner,
            &MonetizationManager::LoadBigBanner};
}

Routine MonetizationManager::LoadBanner(int32_t type, bool LoadStatus) {
    return LoadSlot(Banner(), type, LoadStatus);
}

Routine MonetizationManager::LoadBigBanner(int32_t type, bool LoadStatus) {
    return LoadSlot(BigBanner(), type, LoadStatus);
}

// The slot is taken by value because the coroutine outlives the call that made it; a reference to
// the caller's temporary would dangle after the wait.
Routine MonetizationManager::LoadSlot(BannerSlot slot, int32_t type, bool LoadStatus) {
    // Leaving here also ends the repetition, since the next run is started from the last line.
    if (RemoveAdsChecker()) co_return;
    // The banner views are the first network's: one per tier, placed in tier order.
    if (LoadStatus && type == AdSources::kFirstNetwork) {
        for (int32_t t = 0; t < kTierCount; ++t)
            if (auto* a = Tier(t)) (a->*slot.assign)(slot.position);
    }
    co_await WaitForSeconds{20.0f};
    // Each run starts its successor after 20 seconds with the started flag as it is then, so a run
    // begun before the network was ready leads to one that places the views.
    StartCoroutine((this->*slot.load)(AdSources::kFirstNetwork, GoogleAdsInitialized));
}

void MonetizationManager::SlotLoaded(const BannerSlot& slot, int32_t comingIndex) {
    // With {3, 5} listed and 3 showing, a load of tier 1 makes the lowest number 1: tier 3 is
    // hidden and tier 1 shown if banners are wanted. Another load of 5 is dropped as a duplicate
    // and leaves the views alone.
    slot.priorities.push_back(comingIndex);
    std::vector<int32_t> unique;
    for (int32_t n : slot.priorities)
        if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
    slot.priorities = std::move(unique);
    // The list holds at least the number just added, so there is always a minimum to read.
    slot.minNumber = *std::min_element(slot.priorities.begin(), slot.priorities.end());
    if (slot.minNumber != slot.prevMinNumber) {
        SlotView(slot, slot.prevMinNumber, false);
        if (slot.canShow) SlotView(slot, slot.minNumber, true);
    }
    slot.prevMinNumber = slot.minNumber;
}

void MonetizationManager::SlotLoadFailed(const BannerSlot& slot, int32_t comingIndex) {
    auto& l = slot.priorities;
    // Taking 1 from {1, 3, 5} leaves {3, 5}, and the next SlotLoaded works out the lowest number
    // from that. A number not listed changes nothing.
    l.erase(std::remove(l.begin(), l.end(), comingIndex), l.end());
}

void MonetizationManager::SlotSwitch(const BannerSlot& slot, bool show) {
    if (RemoveAdsChecker() || !GoogleAdsInitialized) return;
    // Remembered so that SlotLoaded knows whether a newly preferred tier goes on screen. A request
    // turned away above leaves the earlier choice standing.
    slot.canShow = show;
    SlotView(slot, slot.minNumber, show);
}

void MonetizationManager::SlotHide(const BannerSlot& slot) {
    // Nothing is checked first, unlike in SlotSwitch, so a banner on screen can still be taken
    // down after ads are removed.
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

// An integer argument picks this overload: ShowBanner(1) shows tier 1's view, while
// ShowBanner(true) switches the banner on. It skips the remove-ads check and leaves CanShowBanner
// as it was.
void MonetizationManager::ShowBanner(int32_t comingPriorityIndex) {
    SlotView(Banner(), comingPriorityIndex, true);
}

void MonetizationManager::JustHideBanner(int32_t comingPriorityIndex) {
    SlotView(Banner(), comingPriorityIndex, false);
}

void MonetizationManager::BigBannerPriority(int32_t comingIndex) {
    // Load reports for the big banner change only its own list and numbers, so the two kinds can
    // prefer different tiers at once.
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
    // CanShowBigBanner is untouched, so a newly preferred tier may still come up after this;
    // HideBigBanner clears the flag and prevents that.
    SlotView(BigBanner(), comingPriorityIndex, false);
}

} // namespace QuillmontMonetization
