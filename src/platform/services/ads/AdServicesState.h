// The ad services' process state, for the module's own sources only: every piece (the registered networks, the
// policy's answers, the pending answers, each simulated SDK's state, the overlay) lives in this one object, which
// AdServices::Reset puts back to the start.
#pragma once

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AdServicesState {
    // Guards the registry and the policy, which tests and tools may set from another thread.
    std::mutex mutex;

    struct Network {
        std::string name;
        std::vector<std::string> tiers;
    };
    std::vector<Network> networks; // by AdNetwork::id; kept by the reset

    struct Policy {
        struct Answers {
            AdAnswer init{};
            // Per format: one answer per tier, then the one for untiered requests.
            std::map<AdFormat, std::vector<AdAnswer>> fill;
        };
        std::map<int, Answers> networks; // by AdNetwork::id
        AdViewer viewer = AdViewer::Complete;
        float closeEarlyAfter = 1.0f;
    } policy;

    struct Timeline {
        struct Entry {
            double due;
            int64_t notBeforeFrame;
            std::function<void()> fn;
        };
        std::map<AdPolicyTimeline::Id, Entry> entries; // by id: scheduling order
        // Kept by the reset: ids handed out before it must not name later answers, and the next Install
        // replaces the hooks it finds.
        AdPolicyTimeline::Id nextId = 1;
        int hookId = 0;
        int coverId = 0;
    } timeline;

    // The first network's SDK shape (initialisation, app-state reports), per network.
    struct FirstSdk {
        bool initialized = false;
        bool initFailed = false;
        // Our listener id -> the application's listener id; the liveness flag stops a delivery after removal.
        std::map<int, std::pair<int, std::shared_ptr<bool>>> listeners;
        int nextId = 1;
    };
    std::map<int, FirstSdk> firstSdk;

    // The second network's SDK shape (placements), per network.
    struct SecondSdk {
        struct Placement {
            bool loaded = false;
            AdPolicyTimeline::Id pendingLoad = 0;
        };
        bool initialized = false;
        bool testMode = false;
        std::string gameId;
        std::map<std::string, Placement> placements;
        std::map<std::string, AdFormat> formats;
        // Owner of a show made without a listener: lives as long as the network's state.
        std::shared_ptr<int> showToken = std::make_shared<int>(0);
    };
    std::map<int, SecondSdk> secondSdk;

    struct Overlay {
        struct Shown {
            AdOverlayFullScreen ad;
            std::function<void(bool)> onClosed;
            std::weak_ptr<void> owner;
            bool owned = false;
            int64_t startFrame = 0;
        };
        std::map<uint64_t, AdOverlayBanner> banners; // by id: creation order
        uint64_t nextId = 1;
        std::optional<Shown> fullScreen;
        std::map<AdFormat, int> shownCount;
    } overlay;

    static AdServicesState& Get();
};
