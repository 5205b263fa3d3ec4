#include <stdexcept>

#include "client/script/Utility/KrelBehaviour.h"
#include "client/script/Utility/QuorlNativeExtensions.h"

engine::RoutineHandle QuorlNativeExtensions::StartCoroutine(engine::GameObject* target, engine::Routine routine) {
    if (!target || !target->activeInHierarchy() || !target->activeSelf()) return {};
    return GetComponentEx<KrelBehaviour>(target)->StartCoroutine(std::move(routine));
}

engine::Vector2 QuorlNativeExtensions::Assign(engine::Vector2 vector, float value, int axis) {
    switch (axis) {
        case 0: vector.x = value; break;
        case 1: vector.y = value; break;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
    return vector;
}

engine::Vector3 QuorlNativeExtensions::Assign(engine::Vector3 vector, float value, int axis) {
    switch (axis) {
        case 0: vector.x = value; break;
        case 1: vector.y = value; break;
        case 2: vector.z = value; break;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
    return vector;
}
