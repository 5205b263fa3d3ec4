#include "engine/tween/TweenArena.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine::detail {
namespace {
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 512;  // bigger requests go to the heap
constexpr size_t kBlock = 64 * 1024;

struct Arena {
    std::mutex mutex;  // tweens are made on the main thread; the last owner may be elsewhere
    std::vector<void*> free[kLargest / kGrain + 1];
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* next = nullptr;
    size_t left = 0;
};
Arena& A() {
    static Arena* a = new Arena();  // never destroyed: tweens may outlive static destruction
    return *a;
}
size_t Round(size_t bytes) { return (bytes + kGrain - 1) / kGrain * kGrain; }
}  // namespace

void* TweenAllocate(size_t bytes) {
    const size_t size = Round(bytes);
    if (size > kLargest) return ::operator new(size, std::align_val_t(kGrain));
    Arena& a = A();
    std::lock_guard lock(a.mutex);
    auto& list = a.free[size / kGrain];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    if (a.left < size) {
        a.blocks.push_back(std::make_unique<std::byte[]>(kBlock));
        a.next = a.blocks.back().get();
        a.left = kBlock;
    }
    void* p = a.next;
    a.next += size;
    a.left -= size;
    return p;
}

void TweenFree(void* p, size_t bytes) noexcept {
    if (!p) return;
    const size_t size = Round(bytes);
    if (size > kLargest) {
        ::operator delete(p, std::align_val_t(kGrain));
        return;
    }
    Arena& a = A();
    std::lock_guard lock(a.mutex);
    try {
        a.free[size / kGrain].push_back(p);
    } catch (...) {
        // Out of memory for the list: the slot is lost, nothing else.
    }
}

}  // namespace engine::detail
