#pragma once
// Storage for tweens. Screens start and end them by the thousand; packed in
// blocks of their own, in creation order, the tweens a frame walks lie close
// together instead of among everything else on the heap.
#include <cstddef>
#include <memory>

namespace engine::detail {

void* TweenAllocate(size_t bytes);
void TweenFree(void* p, size_t bytes) noexcept;

template <class T>
struct TweenAllocator {
    using value_type = T;
    TweenAllocator() = default;
    template <class U>
    TweenAllocator(const TweenAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(TweenAllocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { TweenFree(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const TweenAllocator&, const TweenAllocator<U>&) {
        return true;
    }
};

template <class T, class... A>
std::shared_ptr<T> MakeTween(A&&... args) {
    return std::allocate_shared<T>(TweenAllocator<T>{}, std::forward<A>(args)...);
}

}  // namespace engine::detail
