// Base of every scene thing, and Ref<T>: a weak handle that reads empty once its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct LifeAnchor {
    Object* target = nullptr;
};

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    // A copy is a new object with a life of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<LifeAnchor>& anchor() const { return anchor_; }

protected:
    // Makes every Ref to this object read empty (destroy before the memory goes).
    void ReleaseAnchor() { anchor_->target = nullptr; }

private:
    std::shared_ptr<LifeAnchor> anchor_;
    uint64_t id_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : anchor_(p ? p->anchor() : nullptr), ptr_(p) {}
    Ref(T& r) : Ref(&r) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : anchor_(o.anchorPtr()), ptr_(o.rawPtr()) {}

    explicit operator bool() const { return anchor_ && anchor_->target != nullptr; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<LifeAnchor>& anchorPtr() const { return anchor_; }
    T* rawPtr() const { return ptr_; }

private:
    T& deref() const {
        if (!*this) throw MissingReferenceError("missing reference: the object was destroyed or never set");
        return *ptr_;
    }
    std::shared_ptr<LifeAnchor> anchor_;
    T* ptr_ = nullptr;
};
