// One full interstitial waterfall decision: ShowInterstitial with no source ready, so all six tiers are asked
// (each starting a fresh load) and the second network last. Goal: under 2 us.
#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdServices.h"
#include "state/GameData.h"

#include <benchmark/benchmark.h>

namespace {

using QuillmontMonetization::MonetizationManager;

void BM_ShowInterstitialAllTiersAsked(benchmark::State& state) {
    Engine::Reset();
    AdServices::Install();
    // Both networks ready, nothing ever fills: every request walks the whole list.
    for (AdNetwork n : {MediationNetworks::First(), MediationNetworks::Second()})
        AdPolicy::SetFill(n, AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::Never());
    static GameData gdata;
    static MonetizationData mdata;
    SceneManager::RegisterScene("Bench", [](Scene&) {
        auto& m = GameObject::Create("MonetizationManager").AddComponent<MonetizationManager>();
        m.MData = &mdata;
        m.Gdata = &gdata;
    });
    SceneManager::LoadFirstScene();
    for (int i = 0; i < 120; ++i) Engine::Step(1.0f / 60.0f);
    MonetizationManager& m = *MonetizationManager::instance;
    if (!m.GoogleAdsInitialized || !m.UnityAdsInitialized) {
        state.SkipWithError("the networks did not initialise");
        return;
    }
    for (auto _ : state) m.ShowInterstitial(true);
    if (AdPolicyTimeline::pendingCount() > 16) state.SkipWithError("answers pile up");
    Engine::Reset();
    AdServices::Install();
}
BENCHMARK(BM_ShowInterstitialAllTiersAsked);

} // namespace

BENCHMARK_MAIN();
