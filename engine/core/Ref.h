#pragma once
// A handle to an engine object that reads null once the object is destroyed.
// A pointer plus the object's shared liveness block; the check is inline.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Thrown when code reaches through a Ref whose object is gone.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) {
            life_ = static_cast<const Object*>(p)->life();
            life_->AddRef();
        }
    }
    // Reads only the liveness block: the pointee may be gone (a virtual base
    // cast through freed memory would read it).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        if (U* p = o.Get()) {
            ptr_ = static_cast<T*>(p);
            life_ = o.LifeBlock();
            life_->AddRef();
        }
    }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) {
        if (life_) life_->AddRef();
    }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
        o.ptr_ = nullptr;
        o.life_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            Ref tmp(o);
            Swap(tmp);
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref tmp(std::move(o));
        Swap(tmp);
        return *this;
    }
    Ref& operator=(T* p) { return *this = Ref(p); }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~Ref() {
        if (life_) life_->Release();
    }

    T* Get() const {
        return (life_ && life_->alive.load(std::memory_order_relaxed)) ? ptr_ : nullptr;
    }
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() {
        if (life_) life_->Release();
        ptr_ = nullptr;
        life_ = nullptr;
    }
    // The pointer as stored, alive or not (for identity only; never deref).
    T* Raw() const { return ptr_; }
    detail::ObjectLife* LifeBlock() const { return life_; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNull(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* Checked() const {
        // A stored pointer always comes with its liveness block.
        if (!life_ || !life_->alive.load(std::memory_order_relaxed)) [[unlikely]]
            ThrowMissing();
        return ptr_;
    }
    [[noreturn]] void ThrowMissing() const {
        throw MissingReferenceException(ptr_ ? "the object of this reference has been destroyed"
                                             : "the reference is null");
    }
    void Swap(Ref& o) noexcept {
        std::swap(ptr_, o.ptr_);
        std::swap(life_, o.life_);
    }

    T* ptr_ = nullptr;
    detail::ObjectLife* life_ = nullptr;
};

}  // namespace engine
