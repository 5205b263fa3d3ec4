/*
 * Run-time component lookup, transform resets and sprite marking, each doing nothing for a null
 * object. SetParentEx builds on ResetLocalTransfornInfo.
 */
#include "client/script/Utility/QuorlNativeExtensions.h"

#include <typeinfo>

#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

engine::Component* QuorlNativeExtensions::GetComponentEx(engine::GameObject* target, std::type_index type) {
    if (!target) return nullptr;
    // Compares the exact dynamic type, so a component of a class derived from the requested one
    // doesn't match and a new one is created.
    for (engine::Component* c : target->components())
        if (std::type_index(typeid(*c)) == type) return c;
    const engine::ComponentType* t = engine::ComponentRegistry::Instance().Find(type);
    if (!t || !t->create) return nullptr;
    return t->create(target);
}

void QuorlNativeExtensions::SetParentEx(engine::Transform* trans, engine::Transform* parent, bool withoutLocalPos) {
    if (!trans) return;
    trans->SetParent(parent, false);
    // Runs after the re-parenting, so the local values are relative to the new parent; with
    // withoutLocalPos the position is left as SetParent leaves it.
    ResetLocalTransfornInfo(trans, withoutLocalPos);
}

void QuorlNativeExtensions::ResetLocalTransfornInfo(engine::Transform* trans, bool withoutLocalPos) {
    if (!trans) return;
    trans->SetLocalScale(engine::Vector3(1, 1, 1));
    trans->SetLocalRotation(engine::Quaternion::identity);
    if (!withoutLocalPos) trans->SetLocalPosition(engine::Vector3(0, 0, 0));
}

void QuorlNativeExtensions::SetDynamicSprite(engine::Image* image) {
    if (!image) return;
    if (auto* ctrl = image->GetComponent<UIImageStaticCtrl>()) ctrl->SetDynamicSpriteType();
}
