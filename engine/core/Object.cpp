#include "engine/core/Object.h"

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Threads.h"

namespace engine {
namespace {
std::atomic<uint32_t> g_nextInstanceId{0};

// A short lock for the shared lists below.
class SpinLock {
public:
    void Lock() {
        while (busy_.exchange(true, std::memory_order_acquire))
            while (busy_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void Unlock() { busy_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> busy_{false};
};

// Liveness blocks (shared between an object and its Refs; every liveness
// check reads them) carved from slabs that are never returned. Each thread
// keeps its own stack of free blocks and trades them with the shared list in
// batches: the usual take or give runs no locked instruction (a locked one
// waits for every store in flight, and making and dropping objects has many)
// and reads the stack, not the cold block.
class BlockPool {
public:
    static constexpr size_t kBatch = 256;
    static constexpr size_t kLocalMax = 4 * kBatch;

    explicit BlockPool(size_t block) : block_(block) {}

    // Fills an empty local stack.
    void Refill(std::vector<void*>& local) {
        lock_.Lock();
        const size_t n = std::min(shared_.size(), kBatch);
        local.insert(local.end(), shared_.end() - std::ptrdiff_t(n), shared_.end());
        shared_.resize(shared_.size() - n);
        if (local.empty()) {
            // New blocks are taken from the back: push them last to first, so
            // that objects made one after another sit one after another.
            if (left_ < kBatch * block_) {
                next_ = static_cast<char*>(::operator new(kSlabBlocks * block_));
                left_ = kSlabBlocks * block_;
                slabs_.push_back(next_);
            }
            for (size_t i = kBatch; i-- > 0;) local.push_back(next_ + i * block_);
            next_ += kBatch * block_;
            left_ -= kBatch * block_;
        }
        lock_.Unlock();
    }
    // Hands all but `keep` of a local stack to the shared list.
    void Spill(std::vector<void*>& local, size_t keep) {
        lock_.Lock();
        shared_.insert(shared_.end(), local.begin() + std::ptrdiff_t(keep), local.end());
        lock_.Unlock();
        local.resize(keep);
    }
    // For threads whose local stacks are gone (thread exit, static destruction).
    void* TakeOne() {
        std::vector<void*> one;
        Refill(one);
        void* p = one.back();
        one.pop_back();
        if (!one.empty()) Spill(one, 0);
        return p;
    }
    void GiveOne(void* p) {
        lock_.Lock();
        shared_.push_back(p);
        lock_.Unlock();
    }

private:
    static constexpr size_t kSlabBlocks = 16 * kBatch;
    const size_t block_;
    SpinLock lock_;
    std::vector<void*> shared_;
    char* next_ = nullptr;
    size_t left_ = 0;
    std::vector<char*> slabs_;  // kept for leak checkers
};

// Never destroyed: Refs may be released during static destruction.
BlockPool& Lives() {
    static BlockPool* pool = new BlockPool(sizeof(detail::ObjectLife));
    return *pool;
}

thread_local bool t_localGone = false;
struct LocalLives {
    std::vector<void*> free;
    ~LocalLives() {
        t_localGone = true;
        if (!free.empty()) Lives().Spill(free, 0);
    }
};
thread_local LocalLives t_lives;
}  // namespace

namespace detail {
ObjectLife* ObjectLife::New() {
    void* p;
    if (t_localGone) [[unlikely]] {
        p = Lives().TakeOne();
    } else {
        std::vector<void*>& local = t_lives.free;
        if (local.empty()) [[unlikely]]
            Lives().Refill(local);
        p = local.back();
        local.pop_back();
    }
    return new (p) ObjectLife();
}

void ObjectLife::Free(ObjectLife* life) {
    life->~ObjectLife();
    if (t_localGone) [[unlikely]] {
        Lives().GiveOne(life);
        return;
    }
    std::vector<void*>& local = t_lives.free;
    local.push_back(life);
    if (local.size() > BlockPool::kLocalMax) [[unlikely]]
        Lives().Spill(local, BlockPool::kLocalMax / 2);
}
}  // namespace detail

namespace {
// Ids come to each thread in batches: a locked add per object would wait for
// every store in flight, and making objects stores a lot.
int32_t NextInstanceId() {
    constexpr uint32_t kBatch = 1024;
    thread_local uint32_t next = 0, end = 0;
    if (next == end) {
        next = g_nextInstanceId.fetch_add(kBatch, std::memory_order_relaxed) + 1;
        end = next + kBatch;
    }
    return int32_t(next++);
}
}  // namespace

Object::Object() : life_(detail::ObjectLife::New()), instanceId_(NextInstanceId()) {}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::~Object() {
    MarkDestroyed();
    life_->Release();
}

void Object::Destroy(Object* obj, float delay) {
    detail::CheckMainThread("Object.Destroy");
    if (!obj || obj->IsDestroyed()) return;
    FrameLoop::Instance().ScheduleDestroy(obj, detail::CheckedDelay(delay, "Destroy"));
}

void Object::DestroyImmediate(Object* obj) {
    detail::CheckMainThread("Object.DestroyImmediate");
    if (!obj || obj->IsDestroyed()) return;
    if (obj->objectKind() == ObjectKind::GameObject) {
        GameObject::DestroyGameObjectImmediate(static_cast<GameObject*>(obj));
    } else if (obj->IsComponentKind()) {
        GameObject::DestroyComponentImmediate(static_cast<Component*>(obj));
    } else {
        DestroyPlainImmediate(obj);
    }
}

void Object::DestroyPlainImmediate(Object* obj) {
    obj->MarkDestroyed();
    FrameLoop::Guarded(obj, [&] { obj->OnObjectDestroyed(); });
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        engine::DontDestroyOnLoad(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        engine::DontDestroyOnLoad(c->gameObject());
    }
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go || go->IsDestroyed() || go->destroying()) return;
    if (go->parentObject()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go->name(), go);
        return;
    }
    SceneManager::MoveGameObjectToScene(go, SceneManager::persistentScene());
}

}  // namespace engine
