// The process-wide mediation manager: owns the eight ad adapters, mediates interstitials and rewarded videos
// by priority over its list of network slots, shows app-open ads on return to the foreground and keeps the
// preferred banner tier shown.
#pragma once

#include "monetization/InterstitialPacing.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AdSource;
struct GameData;
struct MonetizationData;
class AdmobMonetization;
class AdsManager;
class UnityMonetization;

namespace QuillmontMonetization {

class MonetizationManager : public Component {
    HM_COMPONENT(MonetizationManager)

public:
    MonetizationManager();
    // The body has to stand where AdmobMonetization and UnityMonetization are complete types,
    // because the unique_ptr members delete them. Defaulting it in this header would fail to
    // compile wherever the adapters are only forward-declared.
    ~MonetizationManager() override;

    // Being static inline, this is one shared object across all translation units and needs no
    // separate definition in a source file.
    static inline Ref<MonetizationManager> instance;

    // This pointer and MData start null, so both must be assigned before anything dereferences
    // them.
    GameData* Gdata = nullptr;
    MonetizationData* MData = nullptr;
    std::string UnityId = "5839201";
    std::string UnityInt = "Interstitial_Android";
    std::string AdmobUltraHighInt = "ca-app-pub-7301459268410036/1100000001";
    std::string AdmobSuperHighInt = "ca-app-pub-7301459268410036/1100000002";
    std::string AdmobSimpleHighInt = "ca-app-pub-7301459268410036/1100000003";
    std::string AdmobSuperMedInt = "ca-app-pub-7301459268410036/1100000004";
    std::string AdmobSimpleMedInt = "ca-app-pub-7301459268410036/1100000005";
    std::string AdmobSimpleLowInt = "ca-app-pub-7301459268410036/1100000006";
    std::string UnityRew = "Rewarded_Android";
    std::string AdmobUltraHighRew = "ca-app-pub-7301459268410036/2200000001";
    std::string AdmobSuperHighRew = "ca-app-pub-7301459268410036/2200000002";
    std::string AdmobSimpleHighRew = "ca-app-pub-7301459268410036/2200000003";
    std::string AdmobSuperMedRew = "ca-app-pub-7301459268410036/2200000004";
    std::string AdmobSimpleMedRew = "ca-app-pub-7301459268410036/2200000005";
    std::string AdmobSimpleLowRew = "ca-app-pub-7301459268410036/2200000006";
    std::string AdmobUltraHighB = "ca-app-pub-7301459268410036/3300000001";
    std::string AdmobSuperHighB = "ca-app-pub-7301459268410036/3300000002";
    std::string AdmobSimpleHighB = "ca-app-pub-7301459268410036/3300000003";
    std::string AdmobSuperMedB = "ca-app-pub-7301459268410036/3300000004";
    std::string AdmobSimpleMedB = "ca-app-pub-7301459268410036/3300000005";
    std::string AdmobSimpleLowB = "ca-app-pub-7301459268410036/3300000006";
    // Width and height use the density units of the BBPos note: 50 here plus 250 for BBH give its
    // total of 300.
    int32_t BW = 320;
    int32_t BH = 50;
    int32_t BPos = 4; // bottom-centre
    // This list, the two minimum numbers and CanShowBanner are the banner's state. A BannerSlot
    // refers to them directly, so a change made through the slot shows here at once.
    std::vector<int32_t> CurrentBannerPriorities;
    int32_t MinNumberBannerList = 0;
    int32_t PrevMinNumberBannerList = 0;
    bool CanShowBanner = false;
    std::string AdmobUltraHighBB = "ca-app-pub-7301459268410036/4400000001";
    std::string AdmobSuperHighBB = "ca-app-pub-7301459268410036/4400000002";
    std::string AdmobSimpleHighBB = "ca-app-pub-7301459268410036/4400000003";
    std::string AdmobSuperMedBB = "ca-app-pub-7301459268410036/4400000004";
    std::string AdmobSimpleMedBB = "ca-app-pub-7301459268410036/4400000005";
    std::string AdmobSimpleLowBB = "ca-app-pub-7301459268410036/4400000006";
    int32_t BBW = 300;
    int32_t BBH = 250;
    // Top-left, the banner bottom-centre: a top and a bottom view cannot meet at any window shape (together they
    // are 300 of the 360 density units of the shorter side).
    int32_t BBPos = 0;
    std::vector<int32_t> CurrentBigBannerPriorities;
    int32_t MinNumberBigBannerList = 0;
    int32_t PrevMinNumberBigBannerList = 0;
    bool CanShowBigBanner = false;
    std::string AdmobAppOpen = "ca-app-pub-7301459268410036/5500000001";
    ScreenOrientation AppOpenOrientation = ScreenOrientation::LandscapeLeft;
    const std::string ITID = "ca-app-pub-3940256099942544/1033173712";
    const std::string RTID = "ca-app-pub-3940256099942544/5224354917";
    const std::string BTID = "ca-app-pub-3940256099942544/6300978111";
    // Holds the same text as BTID, so the id alone cannot tell the two banner kinds apart.
    const std::string BBTID = "ca-app-pub-3940256099942544/6300978111";
    const std::string AppOpenTestID = "ca-app-pub-3940256099942544/3419835294";
    // The manager owns its adapters, and each pointer is null until one is created. Members are
    // destroyed in reverse order of declaration, so unity goes first and UltraHigh last.
    std::unique_ptr<AdmobMonetization> UltraHigh;
    std::unique_ptr<AdmobMonetization> SuperHigh;
    std::unique_ptr<AdmobMonetization> SimpleHigh;
    std::unique_ptr<AdmobMonetization> SuperMed;
    std::unique_ptr<AdmobMonetization> SimpleMed;
    std::unique_ptr<AdmobMonetization> SimpleLow;
    std::unique_ptr<AdmobMonetization> AppOpen;
    std::unique_ptr<UnityMonetization> unity;
    bool GoogleAdsInitialized = false;
    bool UnityAdsInitialized = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Screen requests (the game manager's hooks).
    void ShowInterstitial(bool AdCheck);
    void ShowRewarded();
    void LoadInterstitialMediation(int32_t type, bool LoadStatus);
    void LoadRewardedVideoMediation(int32_t type, bool LoadStatus);
    void OnUnityAdsInitialized();
    // An interstitial has left the screen (its adapter reports it on the main thread): the cooldown of
    // `InterstitialCooldown` starts here.
    void OnInterstitialClosed();

    // One source of the waterfall: the priority number that names it in the priority lists, its network (the
    // load steps' `type`), its adapter and the flag that says its network has reported ready (a slot is asked
    // only then).
    struct NetworkSlot {
        int32_t priority = -1;
        int32_t network = -1;
        AdsManager* adapter = nullptr;
        const bool* started = nullptr;
    };
    // Scene start makes one slot per AdSources row, in its order (the order the load steps ask them in). This
    // adds another source, or replaces the slot of its priority number in place; the caller keeps the adapter
    // and the flag alive while the manager lives.
    void AddSlot(NetworkSlot slot);
    // The slot a priority number names; nullptr when none does (that slot of a list shows nothing).
    const NetworkSlot* SlotFor(int32_t priority) const;

    // Banner mediation.
    void ShowBanner(bool BannerCheck);
    void HideBanner();
    // The argument type alone selects the overload: ShowBanner(true) takes the bool form and
    // ShowBanner(1) this one. A flag kept in an int would therefore be read as a priority index.
    void ShowBanner(int32_t comingPriorityIndex);
    void JustHideBanner(int32_t comingPriorityIndex);
    void BannerPriority(int32_t comingIndex);
    void OnBannerLoadFail(int32_t comingIndex);
    Routine LoadBanner(int32_t type, bool LoadStatus);
    void ShowBigBanner(bool BannerCheck);
    void HideBigBanner();
    void ShowBigBanner(int32_t comingPriorityIndex);
    void JustHideBigBanner(int32_t comingPriorityIndex);
    void BigBannerPriority(int32_t comingIndex);
    void OnBigBannerLoadFail(int32_t comingIndex);
    Routine LoadBigBanner(int32_t type, bool LoadStatus);

    static void DeclareOperations(Operations<MonetizationManager>& ops);

private:
    void OnGoogleAdsInitialized();
    bool RemoveAdsChecker() const;
    void PrioritySettingInterstitial();
    bool SwitchInterstitial(int32_t Priority);
    void PrioritySettingRewarded();
    bool SwitchRewarded(int32_t Priority);
    void LoadAppOpen();
    void AssignAppOpenOrientation();
    void OnAppStateChanged(FirstAdNetworkAppState state);
    // The adapter and the ready flag of a source, as scene start made them.
    AdsManager* AdapterOf(const AdSource& source) const;
    const bool* StartedFlagOf(int32_t network) const;
    // The first network's tier adapter of a tier number (0..5), or nullptr.
    AdsManager* Tier(int32_t tierNumber) const;
    // Shows from the slot when its network is ready and its adapter answers loaded.
    static bool ShowFrom(const NetworkSlot* slot, bool (AdsManager::*loaded)(), void (AdsManager::*show)());

    // One banner kind's mediation state (the fields above) and the adapter calls that place, show and hide its
    // views; the banner and the big banner run the same steps on their own slot.
    struct BannerSlot {
        std::vector<int32_t>& priorities;
        int32_t& minNumber;
        int32_t& prevMinNumber;
        bool& canShow;
        int32_t& position;
        void (AdsManager::*assign)(int32_t);
        void (AdsManager::*show)();
        void (AdsManager::*hide)();
        Routine (MonetizationManager::*load)(int32_t, bool);
    };
    BannerSlot Banner();
    BannerSlot BigBanner();
    // Takes the slot by value, so the routine does not depend on a temporary slot of its caller.
    // The copy still refers to the manager's own fields.
    Routine LoadSlot(BannerSlot slot, int32_t type, bool LoadStatus);
    void SlotLoaded(const BannerSlot& slot, int32_t comingIndex);
    void SlotLoadFailed(const BannerSlot& slot, int32_t comingIndex);
    void SlotSwitch(const BannerSlot& slot, bool show);
    void SlotHide(const BannerSlot& slot);
    void SlotView(const BannerSlot& slot, int32_t tierNumber, bool show);
    void RegisterSnapshots();

    std::vector<NetworkSlot> slots_;
    int appStateListener_ = 0;
    InterstitialPacing pacing_;
};

// The name the hub's documents use for the same manager.
using MediationManager = MonetizationManager;

} // namespace QuillmontMonetization
