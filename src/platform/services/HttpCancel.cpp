#include "platform/services/HttpCancel.h"

#include <utility>

void HttpCancel::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (waker_) waker_();
}

bool HttpCancel::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void HttpCancel::SetWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}
