#pragma once
// A part of a GameObject. The GameObject owns its components; the first is
// always its Transform.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Deep copies (instantiation) ask each component to copy itself onto the
    // new object; a component that cannot be copied answers nullptr.
    virtual Component* CloneInto(GameObject* target) const { return nullptr; }

private:
    friend class GameObject;
    GameObject* gameObject_;
    uint64_t serial_ = 0;  // creation order across the engine
};

}  // namespace engine

// The template shortcuts above are defined with GameObject.
#include "engine/core/GameObject.h"
