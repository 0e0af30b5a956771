// Shared by the simulated ad network tests: a clean engine and simulation per test, two networks registered as a
// game would (one of each SDK shape, the first with six tiers), frame stepping, and a recorder of the `ad` trace
// records.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/SecondAdNetwork.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

class AdsSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        AdServices::Reset();
        AdServices::Install();
        Trace::SetSink([this](const std::string& kind, const nlohmann::json& f) {
            if (kind == "ad") records.push_back(f);
        });
    }
    void TearDown() override {
        AdServices::Reset();
        AdServices::Install();
        hm_test::ResetEngineState();
    }

    static constexpr int kTiers = 6;
    const AdNetwork firstNetwork =
        AdNetworks::Register("first", {"UltraHigh", "SuperHigh", "SimpleHigh", "SuperMed", "SimpleMed", "SimpleLow"});
    const AdNetwork secondNetwork = AdNetworks::Register("second");
    const FirstAdNetwork firstSdk{firstNetwork};
    const SecondAdNetwork secondSdk{secondNetwork};

    // The events of the `ad` records that match network/format (empty: any), in order.
    std::vector<std::string> Events(const std::string& network = "", const std::string& format = "") const {
        std::vector<std::string> out;
        for (auto& r : records) {
            if (!network.empty() && r.value("network", "") != network) continue;
            if (!format.empty() && (!r["format"].is_string() || r["format"] != format)) continue;
            if (r.contains("event")) out.push_back(r["event"]);
        }
        return out;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& r : records)
            if (r.value("event", "") == event) ++n;
        return n;
    }

    std::vector<nlohmann::json> records;
};
