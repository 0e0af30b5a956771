/*
 * Keeps a one-way flag and numbered wake callbacks under one mutex, so once RemoveWaker returns no
 * Cancel can still be running that callback; a waker must not call back into its token.
 */
#include "platform/services/HttpCancel.h"

#include <utility>

void HttpCancel::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (auto& [id, wake] : wakers_) wake();
}

bool HttpCancel::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int HttpCancel::AddWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    wakers_.emplace(id, std::move(waker));
    return id;
}

void HttpCancel::RemoveWaker(int id) {
    std::lock_guard lock(mutex_);
    wakers_.erase(id);
}
