#pragma once
// A generic pool of reusable objects. Taking gives a released object when one
// is kept, else a new one from the creation action; releasing keeps the
// object for reuse, up to `maxSize` kept objects (further ones are dropped
// through the drop action). Not locked: one thread per pool.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

// Releasing an object that the pool already keeps.
class PoolReleaseError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(std::function<T()> createFunc, Action actionOnGet = {}, Action actionOnRelease = {},
                        Action actionOnDestroy = {}, bool collectionCheck = true, size_t defaultCapacity = 10,
                        size_t maxSize = 10000)
        : create_(std::move(createFunc)),
          onGet_(std::move(actionOnGet)),
          onRelease_(std::move(actionOnRelease)),
          onDestroy_(std::move(actionOnDestroy)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        if (!create_) throw std::invalid_argument("ObjectPool needs a creation action");
        if (maxSize_ == 0) throw std::invalid_argument("ObjectPool: the maximum size must be above 0");
        kept_.reserve(defaultCapacity < maxSize_ ? defaultCapacity : maxSize_);
    }
    ~ObjectPool() { Clear(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T Get() {
        T item;
        if (kept_.empty()) {
            item = create_();
            ++countAll_;
        } else {
            item = std::move(kept_.back());
            kept_.pop_back();
            if constexpr (kHashable) {
                if (collectionCheck_) keptSet_.erase(item);
            }
        }
        if (onGet_) onGet_(item);
        return item;
    }

    void Release(T item) {
        if (collectionCheck_ && IsKept(item))
            throw PoolReleaseError("Trying to release an object that has already been released to the pool.");
        if (onRelease_) onRelease_(item);
        if (kept_.size() < maxSize_) {
            if constexpr (kHashable) {
                if (collectionCheck_) keptSet_.insert(item);
            }
            kept_.push_back(std::move(item));
        } else {
            // Over the limit: the object leaves the pool's accounting.
            --countAll_;
            if (onDestroy_) onDestroy_(item);
        }
    }

    // Drops every kept object.
    void Clear() {
        std::vector<T> kept = std::move(kept_);
        kept_.clear();
        keptSet_.clear();
        for (T& item : kept) {
            if (onDestroy_) onDestroy_(item);
        }
        countAll_ -= kept.size();
    }

    size_t CountAll() const { return countAll_; }
    size_t CountInactive() const { return kept_.size(); }
    size_t CountActive() const { return countAll_ - kept_.size(); }
    size_t MaxSize() const { return maxSize_; }

private:
    template <class U, class = void>
    struct Hashable : std::false_type {};
    template <class U>
    struct Hashable<U, std::void_t<decltype(std::hash<U>{}(std::declval<const U&>()))>> : std::true_type {};
    static constexpr bool kHashable = Hashable<T>::value;

    bool IsKept(const T& item) const {
        if constexpr (kHashable) {
            return keptSet_.count(item) != 0;
        } else {
            for (const T& k : kept_)
                if (k == item) return true;
            return false;
        }
    }

    std::function<T()> create_;
    Action onGet_, onRelease_, onDestroy_;
    bool collectionCheck_;
    size_t maxSize_;
    size_t countAll_ = 0;
    std::vector<T> kept_;
    // Only used for hashable items; std::unordered_set<T> of a non-hashable
    // T is never instantiated beyond its declaration.
    std::conditional_t<kHashable, std::unordered_set<T>, std::vector<T>> keptSet_;
};

}  // namespace engine
