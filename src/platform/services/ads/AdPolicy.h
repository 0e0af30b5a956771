// How the simulated ad networks answer: initialisation, fill and latency per network, format and tier, and
// what the viewer does with a full-screen ad. Set by tests and by the headless script's `ads` commands.
#pragma once

#include "platform/services/ads/AdNetwork.h"

#include <optional>
#include <string_view>

enum class AdFormat { Interstitial, Rewarded, Banner, BigBanner, AppOpen };
enum class AdViewer { Complete, CloseEarly };

// One answer to an initialisation or a load: fill (or init ok), no fill (init fails) or no answer at all,
// after `latency` seconds of unscaled game time.
struct AdAnswer {
    enum class Kind { Yes, No, Never } kind = Kind::Yes;
    float latency = 0.5f;

    static AdAnswer Yes(float latency = kDefaultLatency) { return {Kind::Yes, latency}; }
    static AdAnswer No(float latency = kDefaultLatency) { return {Kind::No, latency}; }
    static AdAnswer Never() { return {Kind::Never, 0.0f}; }
    static constexpr float kDefaultLatency = 0.5f;
};

// Until set, every network initialises, everything fills after 0.5 s and the viewer watches to the end
// (AdServices::Reset brings that back).
class AdPolicy {
public:
    static constexpr int kAllTiers = -1;

    static void SetInit(AdNetwork network, bool ok);
    static void SetInit(AdNetwork network, AdAnswer answer);
    static AdAnswer Init(AdNetwork network);

    // tier: one of the network's registered tiers (AdNetworks), or kAllTiers; a tier it does not have is
    // ignored. Untiered requests (the network has no tiers, or the request names none) answer to kAllTiers.
    static void SetFill(AdNetwork network, AdFormat format, int tier, AdAnswer answer);
    static AdAnswer Fill(AdNetwork network, AdFormat format, int tier);

    static void SetViewer(AdViewer viewer);
    static AdViewer Viewer();
    // How long a viewer who closes early watches, in unscaled seconds.
    static void SetCloseEarlyAfter(float seconds);
    static float CloseEarlyAfter();

    // How long a full-screen ad stays on screen when watched to the end (unscaled seconds).
    static float FullScreenDuration(AdFormat format);

    // Names used by scripts and the trace: "interstitial"/"rewarded"/"banner"/"bigbanner"/"appopen". The
    // networks' and tiers' names are the game's (AdNetworks).
    static const char* FormatName(AdFormat format);
    static std::optional<AdFormat> ParseFormat(std::string_view text);
    static std::optional<AdViewer> ParseViewer(std::string_view text);
};
