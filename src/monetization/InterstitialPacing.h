// Holds interstitials back for a while after one closes. Counted in real (unscaled) seconds: the game pauses by
// lowering the time scale, and a player who pauses still waits in real time.
#pragma once

#include <cstdint>
#include <optional>

class InterstitialPacing {
public:
    // An interstitial left the screen at `now`.
    void Closed(double now);
    // Seconds still to wait at `now` with a cooldown of `cooldownSeconds`; 0 when a request may go on.
    double Left(double now, int32_t cooldownSeconds) const;

private:
    std::optional<double> lastClose_;
};
