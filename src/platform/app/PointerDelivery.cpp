#include "platform/app/PointerDelivery.h"

#include "platform/services/ads/AdOverlay.h"

void PointerDelivery::Deliver(const PointerEvent& e) {
    if (AdOverlay::IsFullScreenShowing()) {
        // The right button only looks, so it closes no ad either.
        if (e.type == PointerEvent::Type::Down && e.id != PointerEvent::kRightButton)
            AdOverlay::HandleTap(e.position.x, e.position.y);
        return;
    }
    Input::QueuePointer(e);
}
