#pragma once
// Copies of live object trees: a loaded template (Prototype) or any scene object.
//
// The copy's root is named after the original with "(Clone)" appended; children keep their names. Every
// registered component is copied with its fields (writer of the original, reader of the copy); references that
// point inside the copied tree point to the copies, references outside it stay as they are. A component whose type
// is not registered is copied through Component::CloneInto, or left out with an error logged. The copy is built
// inactive and then takes the original's own active flag, so the creation callbacks (Awake, OnEnable) of its active
// components run in tree order before Instantiate returns; a copy of an inactive original stays asleep until it is
// activated. Null (with an error logged) for a null or destroyed original.
//
// Placement: without a parent the copy is a root of the active scene at the original's world position and
// rotation. With a parent and worldPositionStays false it takes the original's local position, rotation and scale
// under the parent; with true it keeps the original's world position and rotation. The position/rotation forms
// place the copy there in world space (under the parent when one is given).
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
// Copies the tree of `original`'s object and answers the copy's component at the same place.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays,
                                const Vector3* position, const Quaternion* rotation);
}  // namespace detail

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(detail::InstantiateComponent(original, parent, worldPositionStays, nullptr, nullptr));
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return static_cast<T*>(detail::InstantiateComponent(original, parent, false, &position, &rotation));
}

}  // namespace engine
