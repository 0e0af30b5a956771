// Receives the simulated second network's show reports per placement. Not called once destroyed.
#pragma once

#include "platform/services/ads/SecondAdNetworkTypes.h"

#include <memory>
#include <string>

// Show callbacks are keyed by placement, so one listener can serve several; showLife() hands out a
// weak_ptr that expires with the listener's token, letting a holder test it before calling back.
class SecondAdNetworkShowListener {
public:
    virtual ~SecondAdNetworkShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, SecondAdNetworkShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, SecondAdNetworkShowCompletionState state) = 0;

    std::weak_ptr<int> showLife() const { return life_; }

private:
    // Copies of a listener share this token, which then expires only with the last of them.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
