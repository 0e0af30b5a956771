/*
 * Turns local position, rotation and scale into world values by walking up the parents on each
 * call; no world pose is cached. The setters convert a world value into the parent's space and
 * assign the local field, whose callback runs NoteMoved. That gives the transform the next move
 * count, writes it into a ring of recent moves and puts it on the moved list if it is not there
 * yet.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

Transform::~Transform() {
    if (movedSlot_ < 0) return;
    // Swap-remove keeps teardown of a large scene linear.
    Transform* last = moved_.back();
    // The last entry takes the vacated slot and must learn its new index. When this transform is
    // itself the last, both lines act on itself and the pop removes it.
    moved_[static_cast<size_t>(movedSlot_)] = last;
    last->movedSlot_ = movedSlot_;
    moved_.pop_back();
}

void Transform::NoteMoved() {
    movedAt_ = ++moveCount_;
    recent_[movedAt_ % kRecent] = this;
    if (movedSlot_ >= 0) return;
    movedSlot_ = static_cast<int>(moved_.size());
    moved_.push_back(this);
}

void Transform::TakeMoved(std::vector<Transform*>& out) {
    out.clear();
    out.swap(moved_);
    for (Transform* t : out) t->movedSlot_ = -1;
}

bool Transform::MovedSince(uint64_t since, std::vector<const Transform*>& out) {
    // The ring answers for at most 255 moves: at count 300, `since` 45 is 255 back and works,
    // while 44 is 256 back and gives false. A `since` above the count gives false too.
    if (since > moveCount_ || moveCount_ - since >= kRecent) return since == moveCount_;
    // A number taken by a new transform holds null in the ring and is passed over.
    for (uint64_t n = since + 1; n <= moveCount_; ++n)
        if (const Transform* t = recent_[n % kRecent]) out.push_back(t);
    return true;
}

uint64_t Transform::lastMovedInChain() const {
    uint64_t latest = movedAt_;
    for (const GameObject* p = owner_->parent(); p; p = p->parent()) latest = std::max(latest, p->transform().movedAt_);
    return latest;
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition;
    return p->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vector3& pos) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation.value();
}

void Transform::SetRotation(const Quaternion& q) {
    Transform* p = parent();
    // World rotation is parent * local, so the local one is inverse(parent) * world; normalizing
    // keeps rounding errors from building up over repeated sets.
    localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * q) : glm::normalize(q);
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    // Scales are multiplied axis by axis and rotations are left out, so below a rotated, unevenly
    // scaled parent this is only an approximation.
    return p ? p->lossyScale() * localScale : localScale.value();
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // A point at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(QuaternionLookRotation(dir, worldUp));
}

namespace {
// Translation * rotation * scale written out (the rotation's columns scaled, then the place): the same numbers as
// the three matrix products, for a fraction of the work. World matrices are asked for many times a frame.
Matrix4x4 LocalMatrix(const Transform& t) {
    Matrix4x4 m = glm::mat4_cast(t.localRotation.value());
    m[0] *= t.localScale.x;
    m[1] *= t.localScale.y;
    m[2] *= t.localScale.z;
    m[3] = Vector4(t.localPosition.value(), 1.0f);
    return m;
}

// a * b for matrices whose last row is (0, 0, 0, 1), summed in the order of the full product.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    // The last-row entry of b is 0 in these three columns, so a[3] drops out; in the fourth it is
    // 1, which adds a[3] whole.
    for (int c = 0; c < 3; ++c) r[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
    r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return r;
}
} // namespace

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = LocalMatrix(*this);
    Transform* p = parent();
    return p ? AffineProduct(p->localToWorldMatrix(), local) : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

int Transform::childCount() const {
    return owner_->childCount();
}

Transform& Transform::GetChild(int index) const {
    return owner_->GetChild(index).transform();
}
