/*
 * Keeps the last close time; closed at 100 with a cooldown of 30, asking at 110 leaves 20.
 */
#include "monetization/InterstitialPacing.h"

#include <algorithm>

void InterstitialPacing::Closed(double now) {
    lastClose_ = now;
}

double InterstitialPacing::Left(double now, int32_t cooldownSeconds) const {
    if (!lastClose_ || cooldownSeconds <= 0) return 0.0;
    return std::max(0.0, *lastClose_ + cooldownSeconds - now);
}
