#pragma once
// A scene object: a name, a Transform, components, a layer, a tag and an
// active flag. Created in the active scene; owned by the engine.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CastCache.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class Scene;
class Transform;

namespace detail {
// Bumped whenever an object's place in the active hierarchy may have changed:
// objects with no behaviour at or below them read their activeInHierarchy
// through a cache stamped with it (see GameObject::activeInHierarchy).
inline uint64_t g_activeEpoch = 1;
// Lets component constructors read their GameObject.
struct ConstructingOwner {
    explicit ConstructingOwner(GameObject* go);
    ~ConstructingOwner();
    GameObject* previous;
};
GameObject* CurrentConstructingOwner();

template <class T>
constexpr uint8_t CallbacksMask() {
    if constexpr (std::is_base_of_v<Behaviour, T>) return T::template CallbacksOf<T>();
    else return 0;
}
}  // namespace detail

class GameObject final : public Object {
public:
    static GameObject* Create(std::string name = "GameObject");
    // With a derived transform in place of the plain one.
    static GameObject* Create(std::string name, std::unique_ptr<Transform> transform);
    template <class TTransform>
    static GameObject* CreateWith(std::string name = "GameObject") {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return Create(std::move(name), std::unique_ptr<Transform>(new TTransform()));
    }
    ~GameObject() override;

    Transform* transform() const { return transform_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        if constexpr (std::is_base_of_v<Transform, T>) {
            Log::Error("AddComponent: an object has exactly one Transform", this);
            return nullptr;
        } else {
            if (!CanAddComponent()) return nullptr;
            std::unique_ptr<T> c;
            {
                detail::ConstructingOwner owner(this);
                c.reset(new T(std::forward<A>(args)...));
            }
            T* raw = c.get();
            Attach(std::unique_ptr<Component>(c.release()), detail::CallbacksMask<T>());
            return raw;
        }
    }
    // For component registries and copies: every frame callback is called.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::CachedCast<T>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::CachedCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (GameObject* go : Subtree(includeInactive))
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* go : Subtree(includeInactive))
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parentObject())
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    std::vector<Component*> components() const;
    // Each live component in order (its transform first), without making a list.
    template <class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->IsDestroyed()) f(c.get());
    }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const {
        // Objects with behaviours at or below them are kept up to date by the
        // activation walk; the rest (most pooled and plain objects) answer from
        // their ancestors on demand, so (de)activating them costs no walk.
        if (subtreeBehaviours_ != 0 || activeStamp_ == detail::g_activeEpoch) [[likely]]
            return activeInHierarchy_;
        return ComputeActiveInHierarchy();
    }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    Scene* scene() const;
    GameObject* parentObject() const;

    // Active objects only, in loaded scenes and the persistent scene. A name
    // with "/" is a path ("/Root/Child" from a root, "A/B" from any A).
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> AllObjects(bool includeInactive);

    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (GameObject* go : AllObjects(includeInactive))
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (GameObject* go : AllObjects(includeInactive))
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }

    // This object and its descendants, depth first.
    std::vector<GameObject*> Subtree(bool includeInactive = true) const;

    // Engine use.
    static void DestroyGameObjectImmediate(GameObject* go);
    static void DestroyComponentImmediate(Component* c);
    bool destroying() const { return destroying_; }

private:
    explicit GameObject(std::string name);
    bool CanAddComponent() const;
    void Attach(std::unique_ptr<Component> component, uint8_t callbacks);
    // Brings OnEnable/OnDisable/Awake up to date after activation changes.
    void RefreshActive();
    bool ComputeActiveInHierarchy() const;
    // Behaviours in this subtree changed by `delta`: updates the counts up to
    // the root (an object gaining its first one gets its activity fixed first).
    void AddSubtreeBehaviours(int64_t delta);
    friend class Transform;
    friend class SceneManager;
    friend class Scene;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // the scene of its root (kept on every object)
    int layer_ = 0;
    // Behaviour components on this object and its descendants.
    uint32_t subtreeBehaviours_ = 0;
    bool activeSelf_ = true;
    mutable bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dead_ = false;  // destroyed (mirrors the liveness block for the hierarchy's walks)
    mutable uint64_t activeStamp_ = 0;  // the epoch activeInHierarchy_ was computed at (objects without behaviours)
    std::string tag_ = "Untagged";  // last: the hierarchy's walks never read it
};

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return GameObject::FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return GameObject::FindObjectOfType<T>(includeInactive);
}

// Component shortcuts.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
