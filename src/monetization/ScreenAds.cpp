/*
 * Translates the screen hooks into calls on the live MonetizationManager, passing along the
 * switches found in the monetization data. The class holds no state: each call looks up the
 * manager again and does nothing when there is none. Install registers the function through which
 * the port obtains this object.
 */
#include "monetization/ScreenAds.h"

#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "state/Port.h"

using QuillmontMonetization::MonetizationManager;

void ScreenAds::Hook(AdHook hook, const MonetizationData& d) {
    auto* m = MonetizationManager::instance.get();
    if (!m) return;
    switch (hook) {
    case AdHook::FirstLoadingStart:
        m->ShowBanner(d.FirstSceneB);
        m->ShowBigBanner(d.FirstSceneBB);
        break;
    case AdHook::MainMenuStart:
        m->ShowBanner(d.MainMenuB);
        // This hide depends on no switch, so a big banner asked for by an earlier hook is told to
        // go whatever the data says.
        m->HideBigBanner();
        break;
    case AdHook::InfoPanelAds:
        m->ShowBanner(d.InfoB);
        m->ShowBigBanner(d.InfoBB);
        break;
    case AdHook::SettingPanelAds:
        m->ShowBanner(d.SettingB);
        m->ShowBigBanner(d.SettingBB);
        break;
    case AdHook::ExitPanelAds:
        m->ShowBanner(d.ExitB);
        m->ShowBigBanner(d.ExitBB);
        break;
    case AdHook::CharacterSelectionStart:
        m->ShowBanner(d.CharacterSelectionB);
        m->HideBigBanner();
        break;
    case AdHook::LevelSelectionStart:
        m->HideBigBanner();
        m->ShowBanner(d.LevelSelectionB);
        break;
    case AdHook::LoadingStart:
        // The big banner is requested before the banner here, the reverse of the panel hooks.
        m->ShowBigBanner(d.LoadingBB);
        m->ShowBanner(d.LoadingB);
        break;
    case AdHook::GamePlayStart:
        m->HideBigBanner();
        m->ShowBanner(d.GamePlayB);
        break;
    case AdHook::PauseBigBanner:
        m->ShowBanner(d.PauseB);
        m->ShowBigBanner(d.PauseBB);
        break;
    case AdHook::WatchVideoAds:
        m->ShowBanner(d.WatchVideoB);
        m->ShowBigBanner(d.WatchVideoBB);
        break;
    case AdHook::LevelCompleteAds:
        m->ShowBanner(d.CompleteB);
        m->ShowBigBanner(d.CompleteBB);
        break;
    case AdHook::LevelFailAds:
        m->ShowBanner(d.FailB);
        m->ShowBigBanner(d.FailBB);
        break;
    // The button and result hooks request only an interstitial. The switch is passed on rather
    // than tested, so a false value still reaches the manager.
    case AdHook::PlayBtnAd: m->ShowInterstitial(d.PlayBtnInt); break;
    case AdHook::LevelBtnAd: m->ShowInterstitial(d.LevelBtnInt); break;
    case AdHook::PauseBtnAd: m->ShowInterstitial(d.PauseBtnInt); break;
    case AdHook::LevelCompleteAd: m->ShowInterstitial(d.CompleteInt); break;
    case AdHook::LevelFailAd: m->ShowInterstitial(d.FailInt); break;
    case AdHook::HomeBtnAd: m->ShowInterstitial(d.HomeBtnInt); break;
    case AdHook::ExitBtnAd: m->ShowInterstitial(d.ExitBtnInt); break;
    }
}

void ScreenAds::ShowRewarded() {
    if (auto* m = MonetizationManager::instance.get()) m->ShowRewarded();
}

void ScreenAds::Install() {
    // The manager is checked on each call of this function, so the answer becomes null once the
    // instance is gone. The static object lives until the program ends, so callers must not delete
    // it.
    Port<AdRequests>::Install([]() -> AdRequests* {
        static ScreenAds ads;
        return MonetizationManager::instance ? &ads : nullptr;
    });
}
