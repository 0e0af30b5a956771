/*
 * Sends pointer events to Input's queue or, while a full-screen ad shows, only presses to the ad.
 */
#include "platform/app/PointerDelivery.h"

#include "platform/services/ads/AdOverlay.h"

void PointerDelivery::Deliver(const PointerEvent& e) {
    if (AdOverlay::IsFullScreenShowing()) {
        if (e.type == PointerEvent::Type::Down) AdOverlay::HandleTap(e.position.x, e.position.y);
        return;
    }
    Input::QueuePointer(e);
}
