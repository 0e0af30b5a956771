// Receives the simulated second network's load reports per placement. Not called once destroyed.
#pragma once

#include "platform/services/ads/SecondAdNetworkTypes.h"

#include <memory>
#include <string>

class SecondAdNetworkLoadListener {
public:
    virtual ~SecondAdNetworkLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, SecondAdNetworkLoadError error,
                                  const std::string& message) = 0;

    std::weak_ptr<int> loadLife() const { return life_; }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
