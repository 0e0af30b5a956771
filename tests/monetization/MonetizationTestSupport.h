// A test world for the monetization layer: a clean engine and ad simulation, a "Level" scene carrying the
// game manager, the persistent data manager, the mediation manager and the level-selection handler (whose
// reward unlocks one level, so LevelCompleted counts the rewards paid), and helpers to step frames and read the
// `ad` trace.
#pragma once

#include "menus/LevelHandler.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "monetization/UnityMonetization.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "state/GameData.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "support/FrameStep.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using QuillmontMonetization::MonetizationManager;

class MonetizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetGameState();
        AdServices::Install();
        CollectAdRecords();
    }
    // The engine as a new launch finds it, the ad simulation's frame step in place and its records still kept.
    void Relaunch() {
        Engine::Reset();
        AdServices::Install();
        CollectAdRecords();
    }
    void CollectAdRecords() {
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& f) {
            if (kind == "ad") records.push_back(f);
        });
    }
    void TearDown() override { hm_test::ResetGameState(); }

    // Builds the scene; `configure` runs on the manager before its creation steps (as the editor would).
    void Boot(const std::function<void(MonetizationManager&)>& configure = nullptr) {
        SceneManager::RegisterScene("Level", [this, configure](Scene&) {
            GameObject::Create("LevelHandler").AddComponent<LevelHandler>().Gdata = &gdata;
            // The survivors share one root, created last, as in the first scene.
            GameObject& root = GameObject::Create("Managers");
            GameObject::Create("GameManager", &root).AddComponent<GameManager>().MData = &mdata;
            // The level-selection reward saves the record it unlocks in.
            GameObject::Create("PersistentDataManager", &root).AddComponent<PersistentDataManager>().GData = &gdata;
            auto& m = GameObject::Create("MonetizationManager", &root).AddComponent<MonetizationManager>();
            m.MData = &mdata;
            m.Gdata = &gdata;
            if (configure) configure(m);
        });
        SceneManager::LoadFirstScene();
        Frames(1); // scene start: adapters made, both networks initialising
    }
    // Boot, then wait until both networks are ready and the first loads have answered.
    void BootReady(const std::function<void(MonetizationManager&)>& configure = nullptr) {
        Boot(configure);
        Seconds(1.2);
    }

    MonetizationManager& manager() const { return *MonetizationManager::instance; }
    int rewards() const { return gdata.LevelCompleted; }

    // `ad` records of one SDK event, optionally for one network, format and tier name.
    int Count(const std::string& event, const std::string& network = "", const std::string& format = "",
              const std::string& tier = "") const {
        int n = 0;
        for (auto& r : records) {
            if (r.value("event", "") != event) continue;
            if (!network.empty() && r.value("network", "") != network) continue;
            if (!format.empty() && !(r["format"].is_string() && r["format"] == format)) continue;
            if (!tier.empty() && !(r["tier"].is_string() && r["tier"] == tier)) continue;
            ++n;
        }
        return n;
    }
    // Which source is on the full screen now: "first/<tier>", "second" or "" for none.
    static std::string OnScreen() {
        auto ad = AdOverlay::FullScreen();
        if (!ad) return "";
        if (ad->network == MediationNetworks::Second()) return "second";
        auto t = AdNetworks::TierName(ad->network, ad->tier);
        return "first/" + t.value_or("none");
    }
    // Tiers (numbers) whose banner view of that format is visible.
    static std::vector<int> VisibleTiers(AdFormat format) {
        std::vector<int> out;
        for (auto& b : AdOverlay::VisibleBanners())
            if (b.format == format) out.push_back(b.tier);
        return out;
    }

    GameData gdata;
    MonetizationData mdata;
    std::vector<nlohmann::json> records;
};
