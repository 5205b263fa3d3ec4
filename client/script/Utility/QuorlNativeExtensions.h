#pragma once
// Extension helpers on scene objects for native code (not offered to the scripts): get or add a component,
// re-parent with a local reset, and dynamic-sprite marking of images.
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Image;
}

class QuorlNativeExtensions {
public:
    // Null for a null object; else its component of type T, added when it has none.
    template <class T>
    static T* GetComponentEx(engine::GameObject* target) {
        if (!target) return nullptr;
        if (T* c = target->GetComponent<T>()) return c;
        return target->AddComponent<T>();
    }
    template <class T>
    static T* GetComponentEx(engine::Component* target) {
        return GetComponentEx<T>(target ? target->gameObject() : nullptr);
    }
    // The same for a registered component type given at run time (null when the type is not registered).
    static engine::Component* GetComponentEx(engine::GameObject* target, std::type_index type);

    // Re-parents without keeping the world position, then ResetLocalTransfornInfo.
    static void SetParentEx(engine::Transform* trans, engine::Transform* parent, bool withoutLocalPos = false);
    // Local scale 1, local rotation 0 and, unless `withoutLocalPos`, local position 0.
    static void ResetLocalTransfornInfo(engine::Transform* trans, bool withoutLocalPos = false);

    // Tells the image's static-sprite control (when it has one) that its sprite is now set dynamically.
    static void SetDynamicSprite(engine::Image* image);

    // ---- routines and vector components (QuorlNativeExtensionsRoutines.cpp)

    // Starts the routine on the object's KrelBehaviour (added when missing), so that it ends with the object;
    // an empty handle for a null object or one that is not active itself and in the hierarchy.
    static engine::RoutineHandle StartCoroutine(engine::GameObject* target, engine::Routine routine);
    // The vector with component `axis` (0 x, 1 y, 2 z) set to `value`; another axis throws std::out_of_range
    // ("Invalid Vector2 index!" / "Invalid Vector3 index!").
    static engine::Vector2 Assign(engine::Vector2 vector, float value, int axis);
    static engine::Vector3 Assign(engine::Vector3 vector, float value, int axis);
};
