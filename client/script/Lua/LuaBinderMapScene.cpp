/*
 * Publishes the map scene's model drag, rotate and tap controllers to Lua, along with the collider
 * class their scripts receive. The native components are registered first, then each class is
 * described by a chain of calls on a Lua module. The collider goes into KrelEngine and the
 * controllers into the global table. Small captureless lambdas forward script calls to the native
 * object, while plain data members are bound directly by member pointer.
 */
#include "client/script/Lua/LuaBinderMapScene.h"

#include "client/scene/MapScene/MapSceneComponents.h"
#include "client/scene/MapScene/ModelDragCtrl.h"
#include "client/scene/MapScene/ZindletRotateController.h"
#include "client/scene/MapScene/ZindletTapController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/physics/Collider.h"

namespace {
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::lua::LuaFunction;
using engine::lua::LuaValue;
}  // namespace

void BindMapScene(engine::lua::LuaState& state) {
    // Native registration runs before any class here gets its Lua name, so keep it as the first
    // step.
    RegisterMapSceneComponents();
    // Trigger contacts hand the other collider to the scripts.
    state.Module("KrelEngine").Class<engine::Collider, engine::Behaviour>("Collider");

    using D = ModelDragCtrl;
    // SetPlane is bound twice under one name: a call with only a point reaches the short form, and
    // a call with a point and a normal reaches the long one. Target is read through Get(), so
    // scripts see a plain Transform and not the holder that stores it.
    state.Global()
        .Class<D, engine::Behaviour>("ModelDragCtrl")
        .Method("Clear", [](D* d) { d->Clear(); })
        .Method("SetPlane", [](D* d, Vector3 point) { d->SetPlane(point); })
        .Method("SetPlane", [](D* d, Vector3 point, Vector3 inNormal) { d->SetPlane(point, inNormal); })
        .Property("Target", [](D* d) { return d->Target.Get(); }, [](D* d, Transform* t) { d->Target = t; })
        .Field("PickTargetLayer", &D::PickTargetLayer)
        .Field("SweepLayer", &D::SweepLayer)
        .Field("ClickLayer", &D::ClickLayer)
        .Field("_pressTime", &D::_pressTime)
        .Field("FstParam", &D::FstParam)
        .Field("OnPickTarget", &D::OnPickTarget)
        .Field("OnDragEnd", &D::OnDragEnd)
        .Field("OnSweepObject", &D::OnSweepObject)
        .Field("OnDragging", &D::OnDragging)
        .Field("OnClickObject", &D::OnClickObject)
        .Field("_fstIsTouchUI", &D::_fstIsTouchUI);

    using R = ZindletRotateController;
    // Handlers are added through methods and dropped through ClearDragEvent, as no property
    // exposes them. Each script function arrives by value and is moved on to the controller.
    state.Global()
        .Class<R, engine::Behaviour>("ZindletRotateController")
        .Method("AddBeginDrgEvent", [](R* r, LuaFunction fn) { r->AddBeginDrgEvent(std::move(fn)); })
        .Method("AddDrgEndEvent", [](R* r, LuaFunction fn) { r->AddDrgEndEvent(std::move(fn)); })
        .Method("ClearDragEvent", [](R* r) { r->ClearDragEvent(); })
        .Property("rotateGameObject", [](R* r) { return r->rotateGameObject.Get(); },
                  [](R* r, GameObject* go) { r->rotateGameObject = go; })
        .Property("RTTextureObj", [](R* r) { return r->RTTextureObj.Get(); }, [](R* r, GameObject* go) { r->RTTextureObj = go; })
        .Field("CanUICamera", &R::CanUICamera)
        .Field("penetrateQUIX", &R::penetrateQUIX);

    using T = ZindletTapController;
    // Follows the same pattern as the rotate controller, with a single kind of handler. The object
    // reference is unwrapped with Get() on reading and assigned from a raw pointer on writing.
    state.Global()
        .Class<T, engine::Behaviour>("ZindletTapController")
        .Method("AddClickEvent", [](T* t, LuaFunction fn) { t->AddClickEvent(std::move(fn)); })
        .Method("ClearClickEvent", [](T* t) { t->ClearClickEvent(); })
        .Field("layer", &T::layer)
        .Property("tapGameObject", [](T* t) { return t->tapGameObject.Get(); }, [](T* t, GameObject* go) { t->tapGameObject = go; })
        .Field("penetrateQUIX", &T::penetrateQUIX);
}
