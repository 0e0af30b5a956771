// Small value types of the simulated first ad network's SDK: requests, sizes, errors, rewards, orientation.
#pragma once

#include <string>

// A request with no options (no keywords, no extras).
struct FirstAdNetworkAdRequest {};

// Density-independent pixels.
struct FirstAdNetworkAdSize {
    int width = 320;
    int height = 50;
};

struct FirstAdNetworkAdError {
    enum Code {
        InternalError = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        NoFill = 3,
        AlreadyShown = 4,
        NotReady = 5,
        AnotherAdShowing = 6
    };
    int code = InternalError;
    std::string message;
};

struct FirstAdNetworkReward {
    std::string type = "coins";
    double amount = 1.0;
};

struct FirstAdNetworkInitStatus {
    bool ready = false;
    std::string description;
};

enum class FirstAdNetworkAppState { Foreground, Background };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
