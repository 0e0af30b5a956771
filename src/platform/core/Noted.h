// Fields that tell a listener when they are assigned a different value: caches built from many such fields
// (the physics bodies built from transforms and collider sizes) refresh only what changed instead of re-reading
// everything. The listener is a small policy type: `void operator()()` runs after each change.
//
// They read like the plain value (conversions, glm operators, `.x`); writes go through whole-value assignment
// (`=`, `+=`, ...). A single component cannot be written (`pos.x = 1` does not compile), so no change goes
// unseen.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

// One process-wide count of changes to watched settings (collider sizes, trigger flags, layers): a reader
// compares it with the count it last saw.
struct SettingsChanged {
    static uint64_t count() { return count_; }
    void operator()() const { ++count_; }

private:
    static inline uint64_t count_ = 1;
};

// A scalar setting (float, int, bool).
template <class T, class Note = SettingsChanged> class Noted {
public:
    Noted() = default;
    explicit Noted(T v) : value_(v) {}
    Noted(const Noted& o) : value_(o.value_) {}
    Noted& operator=(const Noted& o) { return *this = o.value_; }
    Noted& operator=(T v) {
        if (!(value_ == v)) {
            value_ = v;
            Note()();
        }
        return *this;
    }
    operator T() const { return value_; }
    T value() const { return value_; }

private:
    T value_{};
};

// A Vector3 with a listener. `x`, `y`, `z` read the components; the listener is told of each change.
template <class Note> class NotedVector3 : public Vector3 {
public:
    const float& x = Vector3::x;
    const float& y = Vector3::y;
    const float& z = Vector3::z;

    NotedVector3() = default;
    explicit NotedVector3(Note note, const Vector3& v = Vector3(0.0f)) : Vector3(v), note_(note) {}
    explicit NotedVector3(const Vector3& v) : Vector3(v) {}
    // A copy is a plain value: it reports to no one.
    NotedVector3(const NotedVector3& o) : Vector3(o) {}
    NotedVector3& operator=(const NotedVector3& o) { return *this = static_cast<const Vector3&>(o); }
    NotedVector3& operator=(const Vector3& v) {
        if (!(value() == v)) {
            Vector3::operator=(v);
            note_();
        }
        return *this;
    }
    template <class U> NotedVector3& operator+=(const U& u) { return *this = value() + u; }
    template <class U> NotedVector3& operator-=(const U& u) { return *this = value() - u; }
    template <class U> NotedVector3& operator*=(const U& u) { return *this = value() * u; }
    template <class U> NotedVector3& operator/=(const U& u) { return *this = value() / u; }
    NotedVector3& operator++() = delete;
    NotedVector3& operator--() = delete;
    float operator[](int i) const { return Vector3::operator[](i); }

    const Vector3& value() const { return *this; }

private:
    Note note_{};
};

// A Vector2 with a listener, as NotedVector3.
template <class Note> class NotedVector2 : public Vector2 {
public:
    const float& x = Vector2::x;
    const float& y = Vector2::y;

    NotedVector2() = default;
    explicit NotedVector2(Note note, const Vector2& v = Vector2(0.0f)) : Vector2(v), note_(note) {}
    explicit NotedVector2(const Vector2& v) : Vector2(v) {}
    NotedVector2(const NotedVector2& o) : Vector2(o) {}
    NotedVector2& operator=(const NotedVector2& o) { return *this = static_cast<const Vector2&>(o); }
    NotedVector2& operator=(const Vector2& v) {
        if (!(value() == v)) {
            Vector2::operator=(v);
            note_();
        }
        return *this;
    }
    template <class U> NotedVector2& operator+=(const U& u) { return *this = value() + u; }
    template <class U> NotedVector2& operator-=(const U& u) { return *this = value() - u; }
    template <class U> NotedVector2& operator*=(const U& u) { return *this = value() * u; }
    template <class U> NotedVector2& operator/=(const U& u) { return *this = value() / u; }
    NotedVector2& operator++() = delete;
    NotedVector2& operator--() = delete;
    float operator[](int i) const { return Vector2::operator[](i); }

    const Vector2& value() const { return *this; }

private:
    Note note_{};
};

// A Quaternion with a listener, as NotedVector3.
template <class Note> class NotedQuaternion : public Quaternion {
public:
    const float& x = Quaternion::x;
    const float& y = Quaternion::y;
    const float& z = Quaternion::z;
    const float& w = Quaternion::w;

    NotedQuaternion() : Quaternion(1, 0, 0, 0) {}
    explicit NotedQuaternion(Note note, const Quaternion& q = Quaternion(1, 0, 0, 0)) : Quaternion(q), note_(note) {}
    explicit NotedQuaternion(const Quaternion& q) : Quaternion(q) {}
    NotedQuaternion(const NotedQuaternion& o) : Quaternion(o) {}
    NotedQuaternion& operator=(const NotedQuaternion& o) { return *this = static_cast<const Quaternion&>(o); }
    NotedQuaternion& operator=(const Quaternion& q) {
        if (!(value() == q)) {
            Quaternion::operator=(q);
            note_();
        }
        return *this;
    }
    template <class U> NotedQuaternion& operator*=(const U& u) { return *this = value() * u; }
    NotedQuaternion& operator+=(const Quaternion&) = delete;
    NotedQuaternion& operator-=(const Quaternion&) = delete;
    NotedQuaternion& operator/=(float) = delete;
    float operator[](int i) const { return Quaternion::operator[](i); }

    const Quaternion& value() const { return *this; }

private:
    Note note_{};
};
