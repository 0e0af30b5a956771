// Receives the simulated second network's initialisation report. A listener that is destroyed before its
// report arrives is not called.
#pragma once

#include "platform/services/ads/SecondAdNetworkTypes.h"

#include <memory>
#include <string>

class SecondAdNetworkInitializationListener {
public:
    virtual ~SecondAdNetworkInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondAdNetworkInitializationError error, const std::string& message) = 0;

    std::weak_ptr<int> initializationLife() const { return life_; }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
