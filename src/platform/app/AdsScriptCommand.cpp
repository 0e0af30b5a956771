/*
 * Checks and carries out the script command that sets how simulated ad networks and their viewer
 * answer. The check walks the words and returns an error text, or an empty string when they are
 * valid; the run walks them again in the same order and stores the result in AdPolicy. The run
 * repeats none of the validation, so a form added to one walk has to be added to the other.
 */
#include "platform/app/AdsScriptCommand.h"

#include "platform/app/ScriptWords.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdPolicy.h"

using namespace script_words;

namespace {
// The forms a check names on its own.
constexpr const char* kAdsInit = "ads NETWORK init ok|fail";
// Used both in the usage errors and as a form in the command table, so the two texts stay the
// same.
constexpr const char* kAdsFill = "ads NETWORK fill FORMAT [TIER] yes|no|never|delay S";
constexpr const char* kAdsViewer = "ads viewer complete|close-early";

std::string CheckAds(const Args& a) {
    const std::string usage = std::string(kAdsInit) + " | " + kAdsFill + " | " + kAdsViewer;
    // Tested before the network lookup, which makes this word reserved: a network registered under
    // it could not be reached from a script.
    if (a[0] == "viewer") {
        if (a.size() != 2 || !AdPolicy::ParseViewer(a[1])) return std::string("usage: ") + kAdsViewer;
        return {};
    }
    // Looked up before the word count is tested, so a lone unknown name is reported as such and
    // not as a usage error.
    const auto network = AdNetworks::Find(a[0]);
    if (!network) {
        const std::string names = AdNetworks::NameList();
        return "unknown ad network '" + a[0] + "' (" + (names.empty() ? "the game registered none" : names) + ")";
    }
    if (a.size() < 2) return "usage: " + usage;
    if (a[1] == "init") {
        if (a.size() != 3 || (a[2] != "ok" && a[2] != "fail")) return std::string("usage: ") + kAdsInit;
        return {};
    }
    if (a[1] != "fill") return "unknown ads action '" + a[1] + "' (init or fill)";
    if (a.size() < 4) return std::string("usage: ") + kAdsFill;
    if (!AdPolicy::ParseFormat(a[2]))
        return "unknown ad format '" + a[2] + "' (interstitial, rewarded, banner, bigbanner or appopen)";
    size_t i = 3;
    // The tier is optional, so i moves on only when the word names one of this network's tiers.
    // For `NET fill banner delay 2` with no tier called delay, i stays 3 and the answer is a[3];
    // with a tier in between it is a[4].
    if (AdNetworks::ParseTier(*network, a[i])) ++i;
    // Catches a tier with no answer after it: four words pass the earlier count, but i is now 4.
    if (i >= a.size()) return std::string("usage: ") + kAdsFill;
    const std::string& ans = a[i];
    if (ans == "yes" || ans == "no" || ans == "never") {
        if (i + 1 != a.size()) return "unexpected words after '" + ans + "'";
        return {};
    }
    if (ans == "delay") {
        // Exactly one word has to follow: with i at 3 the size must be 5.
        if (i + 2 != a.size()) return "usage: ... delay S";
        return NonNegative(a[i + 1], "the delay");
    }
    // No tier was recognised here, so the bad word may have been meant as either one.
    if (i == 3) return "unknown tier or answer '" + ans + "'";
    return "unknown answer '" + ans + "' (yes, no, never or delay S)";
}

// Dereferences the lookups without testing them, so it may only be given words that CheckAds
// accepts, with the network still registered.
void RunAds(const Args& a) {
    if (a[0] == "viewer") {
        AdPolicy::SetViewer(*AdPolicy::ParseViewer(a[1]));
        return;
    }
    const AdNetwork net = *AdNetworks::Find(a[0]);
    if (a[1] == "init") {
        AdPolicy::SetInit(net, a[2] == "ok");
        return;
    }
    AdFormat format = *AdPolicy::ParseFormat(a[2]);
    size_t i = 3;
    // Stays in force when no tier word is given, so the answer then covers the whole format.
    int tier = AdPolicy::kAllTiers;
    if (auto t = AdNetworks::ParseTier(net, a[i])) {
        tier = *t;
        ++i;
    }
    AdAnswer answer;
    if (a[i] == "yes")
        answer = AdAnswer::Yes();
    else if (a[i] == "no")
        answer = AdAnswer::No();
    else if (a[i] == "never")
        answer = AdAnswer::Never();
    else
        answer = AdAnswer::Yes(static_cast<float>(Num(a[i + 1])));
    // Replaces nothing until here: the words are fully read before the policy is touched.
    AdPolicy::SetFill(net, format, tier, answer);
}
} // namespace

ScriptCommandDecl AdsScriptCommand() {
    return {
        .name = "ads",
        .forms = {{kAdsInit, "How that network's initialisation answers (NETWORK is a name the game registered one of "
                             "its ad networks under)."},
                  {kAdsFill, "How loads answer: FORMAT `interstitial`, `rewarded`, `banner`, `bigbanner` or "
                             "`appopen`; TIER one of the names the game gave that network's tiers (none: every tier); "
                             "`yes`/`no` after the default latency, `delay S` fills after S seconds, `never` never "
                             "answers."},
                  {kAdsViewer, "What the viewer does with the next full-screen ads."}},
        .minArgs = 1,
        .check = CheckAds,
        .run =
            [](ScriptCall& call) {
                RunAds(call.args);
                return ScriptCommandResult{};
            },
    };
}
