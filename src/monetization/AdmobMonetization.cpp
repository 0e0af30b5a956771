/*
 * Adapts one set of ad ids to the first ad network: interstitial, rewarded, banner, big banner and
 * app-open ads. Full-screen ads go round a cycle of load, show, close and load again, with the
 * object on screen held apart from the one being loaded. Banners are made once, kept hidden, and
 * report their results to the monetization manager under this adapter's number. Rewards go to the
 * game manager instead. Work that follows a closed interstitial or rewarded ad is handed to the
 * main thread, and callbacks that may outlast the adapter are wrapped in Guarded.
 */
#include "monetization/AdmobMonetization.h"

#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationManager.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "state/GameManager.h"

using QuillmontMonetization::MonetizationManager;

namespace {
constexpr auto kAppOpenLifetime = std::chrono::hours(4);
}

// Sets only the app-open id; the ids and sizes of the other formats keep their defaults.
AdmobMonetization::AdmobMonetization(std::string AppOpenId)
    : AppOpenAdId(std::move(AppOpenId)), sdk_(MediationNetworks::First()) {}

// Number goes with every interstitial, rewarded and banner request, and it is also what the banner
// callbacks hand to the manager to say which adapter is answering.
AdmobMonetization::AdmobMonetization(std::string IntId, std::string RewId, std::string BanId, std::string BigBanId,
                                     int32_t BanW, int32_t BanH, int32_t BigBanW, int32_t BigBanH, int32_t Number)
    : InterstitialAdID(std::move(IntId)), RewardedAdID(std::move(RewId)), BannerAdId(std::move(BanId)),
      BigBannerAdId(std::move(BigBanId)), BannerWidth(BanW), BannerHeight(BanH), MyNumber(Number),
      BigBannerWidth(BigBanW), BigBannerHeight(BigBanH), sdk_(MediationNetworks::First()) {}

AdmobMonetization::~AdmobMonetization() = default;

void AdmobMonetization::SetClock(Clock clock) {
    clock_ = std::move(clock);
}

// Interstitial.

void AdmobMonetization::LoadInterstitial() {
    // Assigning here destroys any ad still waiting in this member, together with its handlers. An
    // ad on screen is not affected, because ShowInterstitial has moved it to shownInterstitial_.
    interstitialAd = std::make_unique<FirstAdNetworkInterstitialAd>(sdk_, InterstitialAdID, MyNumber);
    // The object belongs to this adapter and its events die with it.
    interstitialAd->OnAdLoaded = [this] { HandleOnIntAdLoaded(); };
    interstitialAd->OnAdFailedToLoad = [this](const FirstAdNetworkAdError& e) { HandleOnIntAdFailedToLoad(e); };
    interstitialAd->OnAdClosed = [this] {
        HandleOnIntAdClosed();
        // Only an ad that was on screen starts the cooldown; one that failed to show does not.
        FirstAdNetwork::ExecuteOnMainThread([] {
            if (MonetizationManager::instance) MonetizationManager::instance->OnInterstitialClosed();
        });
    };
    interstitialAd->LoadAd(FirstAdNetworkAdRequest{});
}

// More than a query: a false answer also starts a load, so a caller that asks again later may then
// get true.
bool AdmobMonetization::IsInterstitialLoaded() {
    if (InterstitialLoaded) return true;
    LoadInterstitial();
    return false;
}

void AdmobMonetization::ShowInterstitial() {
    // One of ours still on screen: nothing else can show now, and replacing it would take it off the screen.
    if (!interstitialAd || shownInterstitial_) return;
    // A shown ad is used up: until a load answers, asking for one starts a load instead of stopping here. The
    // object on screen is kept apart so that such a load does not take it off the screen.
    InterstitialLoaded = false;
    // The move leaves interstitialAd null, so another show stops at the check above until a new
    // load has made an object.
    shownInterstitial_ = std::move(interstitialAd);
    // An ad that fails to show is cleaned up and replaced just as a closed one is; otherwise
    // shownInterstitial_ would stay set and block every later show.
    shownInterstitial_->OnAdFailedToShow = [this](const FirstAdNetworkAdError&) { HandleOnIntAdClosed(); };
    shownInterstitial_->Show();
}

void AdmobMonetization::HandleOnIntAdLoaded() {
    InterstitialLoaded = true;
}

void AdmobMonetization::HandleOnIntAdFailedToLoad(const FirstAdNetworkAdError&) {
    // Nothing is retried here; the next IsInterstitialLoaded call starts the new load.
    InterstitialLoaded = false;
}

void AdmobMonetization::HandleOnIntAdClosed() {
    // The reset destroys the very ad whose event is being handled, so it is passed to the main
    // thread instead of being done inside the handler. The slot is cleared first, then the next ad
    // is requested so that it can be ready in time.
    FirstAdNetwork::ExecuteOnMainThread(Guarded([this] {
        shownInterstitial_.reset();
        LoadInterstitial();
    }));
}

// Rewarded video.

void AdmobMonetization::LoadRewarded() {
    rewardedAd = std::make_unique<FirstAdNetworkRewardedAd>(sdk_, RewardedAdID, MyNumber);
    // The handlers belong to the ad object and move with it into shownRewarded_, so the reward and
    // close events set up here still arrive while the ad is on screen.
    rewardedAd->OnAdLoaded = [this] { HandleRewardedAdLoaded(); };
    rewardedAd->OnAdFailedToLoad = [this](const FirstAdNetworkAdError& e) { HandleRewardedAdFailedToLoad(e); };
    rewardedAd->OnUserEarnedReward = [this](const FirstAdNetworkReward& r) { HandleUserEarnedReward(r); };
    rewardedAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->LoadAd(FirstAdNetworkAdRequest{});
}

// As with the interstitial, a false answer has also started a load.
bool AdmobMonetization::IsRewardedLoaded() {
    if (RewardedLoaded) return true;
    LoadRewarded();
    return false;
}

void AdmobMonetization::ShowRewarded() {
    // Stops when nothing has been loaded or when a rewarded ad is still on screen.
    if (!rewardedAd || shownRewarded_) return;
    RewardedLoaded = false; // as for the interstitial
    shownRewarded_ = std::move(rewardedAd);
    shownRewarded_->OnAdFailedToShow = [this](const FirstAdNetworkAdError&) { HandleRewardedAdClosed(); };
    shownRewarded_->Show();
}

void AdmobMonetization::HandleRewardedAdLoaded() {
    RewardedLoaded = true;
}

void AdmobMonetization::HandleRewardedAdFailedToLoad(const FirstAdNetworkAdError&) {
    RewardedLoaded = false;
}

// Only this event grants the reward; closing the ad grants nothing. The lambda captures nothing
// from the adapter, so it needs no Guarded.
void AdmobMonetization::HandleUserEarnedReward(const FirstAdNetworkReward&) {
    // The reward reaches the game on the main thread, whatever the amount and type.
    FirstAdNetwork::ExecuteOnMainThread([] {
        if (GameManager::instance) GameManager::instance->OnWatchVideoReward();
    });
}

// Also the path for an ad that failed to show, so that shownRewarded_ is freed and a replacement
// requested in both cases.
void AdmobMonetization::HandleRewardedAdClosed() {
    FirstAdNetwork::ExecuteOnMainThread(Guarded([this] {
        shownRewarded_.reset();
        LoadRewarded();
    }));
}

// Banner and big banner: one view each, made alike from its slot.

namespace {
// The order of entries is what the position indexes mean, so entries must not be reordered. The
// two tables differ: index 2 is the top right for a banner but the bottom left for a big banner,
// which has no centre positions.
constexpr AdPosition kBannerPositions[] = {AdPosition::TopLeft,    AdPosition::TopCenter,    AdPosition::TopRight,
                                           AdPosition::BottomLeft, AdPosition::BottomCenter, AdPosition::BottomRight};
constexpr AdPosition kBigBannerPositions[] = {AdPosition::TopLeft, AdPosition::TopRight, AdPosition::BottomLeft,
                                              AdPosition::BottomRight};

// An index out of range leaves the position as it was.
template <size_t N> void PickPosition(AdPosition& position, const AdPosition (&table)[N], int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < N) position = table[index];
}
} // namespace

// Makes the view on the first call and does nothing on later ones, so repeated load calls are
// harmless. The slot's view refers to the adapter's own member, which is how the new object
// outlives the temporary slot.
void AdmobMonetization::LoadSlot(const BannerSlot& slot) {
    if (slot.view) return;
    slot.view =
        std::make_unique<FirstAdNetworkBannerView>(sdk_, slot.adId, slot.size, slot.position, slot.format, MyNumber);
    // The handler pointer is copied into the lambda because the slot is a temporary that is gone
    // before the network answers.
    slot.view->OnAdLoaded = [this, loaded = slot.loaded] { (this->*loaded)(); };
    slot.view->OnAdFailedToLoad = [this, failed = slot.failed](const FirstAdNetworkAdError& e) { (this->*failed)(e); };
    slot.view->LoadAd(FirstAdNetworkAdRequest{});
    // Hidden from the start, so that a banner which finishes loading does not appear until it is
    // asked to show.
    slot.view->Hide();
}

// The by-value fallback doubles as the result: index 4 gives the bottom centre, while -1 or 6
// returns the fallback unchanged.
AdPosition AdmobMonetization::BannerPositionFor(int32_t PositionIndex, AdPosition fallback) {
    PickPosition(fallback, kBannerPositions, PositionIndex);
    return fallback;
}

AdPosition AdmobMonetization::BigBannerPositionFor(int32_t PositionIndex, AdPosition fallback) {
    PickPosition(fallback, kBigBannerPositions, PositionIndex);
    return fallback;
}

void AdmobMonetization::AssignBannerPosition(int32_t PositionIndex) {
    // The position is stored before loading because the view takes it when it is constructed.
    PickPosition(BannerAdPositions, kBannerPositions, PositionIndex);
    LoadBanner();
}

void AdmobMonetization::LoadBanner() {
    LoadSlot({bannerAd, BannerAdId, FirstAdNetworkAdSize{BannerWidth, BannerHeight}, BannerAdPositions,
              AdFormat::Banner, &AdmobMonetization::HandleOnBannerAdLoaded,
              &AdmobMonetization::HandleOnBannerAdFailedToLoad});
}

void AdmobMonetization::ShowBanner() {
    if (bannerAd) bannerAd->Show();
}

void AdmobMonetization::HideBanner() {
    if (bannerAd) bannerAd->Hide();
}

void AdmobMonetization::HandleOnBannerAdLoaded() {
    // The adapter does not show the banner itself; it reports its number and leaves the choice
    // among adapters to the manager.
    if (MonetizationManager::instance) MonetizationManager::instance->BannerPriority(MyNumber);
}

void AdmobMonetization::HandleOnBannerAdFailedToLoad(const FirstAdNetworkAdError&) {
    if (MonetizationManager::instance) MonetizationManager::instance->OnBannerLoadFail(MyNumber);
}

void AdmobMonetization::AssignBigBannerPosition(int32_t PositionIndex) {
    // Uses the four-entry table, so indexes 4 and 5, valid for the small banner, leave the
    // position as it was.
    PickPosition(BigBannerAdPositions, kBigBannerPositions, PositionIndex);
    LoadBigBanner();
}

void AdmobMonetization::LoadBigBanner() {
    LoadSlot({bigbannerAd, BigBannerAdId, FirstAdNetworkAdSize{BigBannerWidth, BigBannerHeight}, BigBannerAdPositions,
              AdFormat::BigBanner, &AdmobMonetization::HandleOnBigBannerAdLoaded,
              &AdmobMonetization::HandleOnBigBannerAdFailedToLoad});
}

void AdmobMonetization::ShowBigBanner() {
    if (bigbannerAd) bigbannerAd->Show();
}

void AdmobMonetization::HideBigBanner() {
    if (bigbannerAd) bigbannerAd->Hide();
}

void AdmobMonetization::HandleOnBigBannerAdLoaded() {
    if (MonetizationManager::instance) MonetizationManager::instance->BigBannerPriority(MyNumber);
}

void AdmobMonetization::HandleOnBigBannerAdFailedToLoad(const FirstAdNetworkAdError&) {
    if (MonetizationManager::instance) MonetizationManager::instance->OnBigBannerLoadFail(MyNumber);
}

// App-open.

void AdmobMonetization::AssignAppOpenOrientation(ScreenOrientation Orientation) {
    // Takes effect at the next load request; until it is set, loads ask for automatic rotation.
    AppOpenOrientation = Orientation;
}

// Needs an ad, its load time and an age under four hours. An ad loaded at 10:00 is available at
// 13:59 but no longer at 14:00, since the comparison is strict.
bool AdmobMonetization::IsAppOpenAvailable() const {
    if (!appopenAd || !AppOpenLoadTime) return false;
    auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    return now - *AppOpenLoadTime < kAppOpenLifetime;
}

void AdmobMonetization::LoadAppOpen() {
    // A usable ad is kept. An expired one does not stop the load and stays in place until a new ad
    // arrives.
    if (IsAppOpenAvailable()) return;
    FirstAdNetworkAppOpenAd::Load(
        sdk_, AppOpenAdId, AppOpenOrientation.value_or(ScreenOrientation::AutoRotation), FirstAdNetworkAdRequest{},
        Guarded([this](std::shared_ptr<FirstAdNetworkAppOpenAd> ad, const FirstAdNetworkAdError* error) {
            if (error || !ad) return; // no retry
            appopenAd = std::move(ad);
            // The age counts from the ad's arrival, not from the request, and uses the same clock
            // as the availability check so that the two times can be compared.
            AppOpenLoadTime = clock_ ? clock_() : std::chrono::system_clock::now();
        }));
}

void AdmobMonetization::ShowAppOpen() {
    // A show already asked for counts as on screen until it is presented, dismissed or fails: a second show in
    // between would fail and drop the ad that is showing.
    if (!IsAppOpenAvailable() || AppOpenShowingAd || appOpenShowPending_) return;
    // Raised before Show, so that it already holds if an event or a second request comes during
    // the call.
    appOpenShowPending_ = true;
    appopenAd->OnAdDidDismissFullScreenContent = [this] { HandleAdDidDismissFullScreenContent(); };
    appopenAd->OnAdFailedToPresentFullScreenContent = [this](const FirstAdNetworkAdError& e) {
        HandleAdFailedToPresentFullScreenContent(e);
    };
    appopenAd->OnAdDidPresentFullScreenContent = [this] { HandleAdDidPresentFullScreenContent(); };
    appopenAd->Show();
}

void AdmobMonetization::HandleAdDidDismissFullScreenContent() {
    // The ad must be dropped before LoadAppOpen runs, which would otherwise find it still
    // available and request nothing.
    appopenAd.reset();
    AppOpenShowingAd = false;
    appOpenShowPending_ = false;
    LoadAppOpen();
}

void AdmobMonetization::HandleAdFailedToPresentFullScreenContent(const FirstAdNetworkAdError&) {
    appopenAd.reset();
    // Releases the block on showing, so that the replacement requested below can be shown once it
    // arrives.
    appOpenShowPending_ = false;
    LoadAppOpen();
}

void AdmobMonetization::HandleAdDidPresentFullScreenContent() {
    // The pending flag stays set as well; dismissal clears both.
    AppOpenShowingAd = true;
}
