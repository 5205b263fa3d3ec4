#pragma once
// Counted ownership of assets. Bundles and the built-in resources hand out raw
// pointers to what they load and keep the owning shared_ptr in their caches;
// "unload unused assets" and AssetBundle::Unload(false) free an asset once
// nothing but those caches holds it. Whoever keeps an asset beyond the call
// that loaded it (a component, a template's prototype, a pool, the script
// host) holds an AssetHandle, which counts.
//
//   AssetHandle<Sprite> icon = AssetHandle<Sprite>::Of(bundle->LoadAsset<Sprite>("Icon"));
//
// A handle reads null once its asset was destroyed outright (UnloadAsset,
// Unload(true), DestroyImmediate). Main thread only.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Where a loaded asset came from, so that templates can name it again: a
// bundle and an entry name, or (empty bundle) a built-in resource path.
struct AssetOrigin {
    std::string bundle;
    std::string name;
};

class AssetOwners {
public:
    // Called by the loaders for every object they load.
    static void Track(const std::shared_ptr<Object>& owner, AssetOrigin origin);
    // The owner of a loaded object; null for one no loader knows or that is gone.
    static std::shared_ptr<Object> Find(const Object* object);
    // Null when unknown.
    static const AssetOrigin* OriginOf(const Object* object);
    static void ResetForTests();
};

template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    AssetHandle(std::nullptr_t) {}
    explicit AssetHandle(std::shared_ptr<T> owner) : owner_(std::move(owner)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    AssetHandle(const AssetHandle<U>& o) : owner_(o.shared()) {}

    // The handle of an object a loader gave out; empty for anything else.
    static AssetHandle Of(T* object) {
        if (!object) return {};
        std::shared_ptr<Object> owner = AssetOwners::Find(object);
        if (!owner) return {};
        return AssetHandle(std::shared_ptr<T>(std::move(owner), object));
    }

    T* Get() const { return owner_ && !static_cast<const Object*>(owner_.get())->IsDestroyed() ? owner_.get() : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    const std::shared_ptr<T>& shared() const { return owner_; }
    void Reset() { owner_.reset(); }

    friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.Get() == b.Get(); }

private:
    std::shared_ptr<T> owner_;
};

}  // namespace engine
