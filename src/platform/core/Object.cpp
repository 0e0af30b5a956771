/*
 * Gives each object, copies included, its own anchor and an id from an atomic counter.
 */
#include "platform/core/Object.h"

#include <atomic>

static std::atomic<uint64_t> g_nextObjectId{1};

Object::Object() : anchor_(std::make_shared<LifeAnchor>()), id_(g_nextObjectId++) {
    anchor_->target = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    anchor_->target = nullptr;
}
