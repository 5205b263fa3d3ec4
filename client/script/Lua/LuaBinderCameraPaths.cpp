/*
 * Publishes six camera controllers to Lua as global classes, along with three delegate types for
 * callbacks. Scripts start a movement through methods such as SetTarget or MoveTo, tune it through
 * plain fields, and hang their callbacks on fields such as cbMovingEnd or OnMoveFinished. The
 * lambdas only forward, so the controllers themselves hold all state. The delegate signatures go
 * to the KrelBase module, not to the global table that holds the classes.
 */
#include "client/script/Lua/LuaBinderCameraPaths.h"

#include <stdexcept>

#include "client/scene/Camera/BezierCamera.h"
#include "client/scene/Camera/LerpMoveCamera.h"
#include "client/scene/FollowUp/CameraAnimCtrl.h"
#include "client/scene/FollowUp/CameraDragCtrl.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// Called with the state that is to receive the classes; nothing is kept here once it returns.
void BindCameraPaths(engine::lua::LuaState& state) {
    using engine::GameObject;
    using engine::Quaternion;
    using engine::Transform;
    using engine::Vector3;
    // One handle to the global table serves all six class registrations below.
    auto g = state.Global();

    // The fields are bound by member pointer, so scripts read and write the controller's data
    // directly, with no range check on the times.
    g.Class<BezierCamera, engine::Behaviour>("BezierCamera")
        .Method("SetPos", [](BezierCamera* c, float p) { c->SetPos(p); })
        .Method("MoveTo", [](BezierCamera* c, float p) { c->MoveTo(p); })
        .Field("PercentTime", &BezierCamera::PercentTime)
        .Field("MoveTime", &BezierCamera::MoveTime)
        .Field("Debug", &BezierCamera::Debug);

    // IsSimilarPoint is static in C++ but bound as a method, so scripts call it on an object. The
    // receiver is left unnamed because the comparison takes only the two points.
    g.Class<FollowUp, engine::Behaviour>("FollowUp")
        .Method("SetTarget", [](FollowUp* f, Vector3 source, Vector3 target) { f->SetTarget(source, target); })
        .Method("Delta", [](FollowUp* f, Vector3 target) { f->Delta(target); })
        .Method("IsSimilarPoint", [](FollowUp*, Vector3 a, Vector3 b) { return FollowUp::IsSimilarPoint(a, b); })
        .Field("speed", &FollowUp::speed)
        .Field("cbMoving", &FollowUp::cbMoving)
        .Field("cbMovingEnd", &FollowUp::cbMovingEnd);

    using CF = CameraFollowUp;
    // SetTarget is registered twice under one name, once for a Transform and once for a fixed
    // position, so the argument's type tells the two apart. isFollowing has a getter alone and
    // can't be assigned.
    g.Class<CF, engine::Behaviour>("CameraFollowUp")
        .Method("SetTarget", [](CF* c, Transform* t) { c->SetTarget(t); })
        .Method("SetTarget", [](CF* c, Vector3 pos) { c->SetTarget(pos); })
        .Method("Begin", [](CF* c) { c->Begin(); })
        .Method("Delta", [](CF* c, Vector3 d) { c->Delta(d); })
        .Field("initDir", &CF::initDir)
        .Field("initDistance", &CF::initDistance)
        .Field("cameraDir", &CF::cameraDir)
        .Field("cbMovingEnd", &CF::cbMovingEnd)
        .Property("isFollowing", [](CF* c) { return c->isFollowing(); });

    g.Class<CameraDragCtrl, engine::Behaviour>("CameraDragCtrl")
        .Method("SetBound", [](CameraDragCtrl* c, Vector3 tl, Vector3 br) { c->SetBound(tl, br); })
        .Field("dragSpeed", &CameraDragCtrl::dragSpeed)
        .Field("cbClick", &CameraDragCtrl::cbClick);

    // The two SetTarget rows differ in argument count: three arguments name a follow script
    // object, two leave it out.
    g.Class<CameraAnimCtrl, engine::Behaviour>("CameraAnimCtrl")
        .Method("SetTarget", [](CameraAnimCtrl* c, GameObject* bezier, Transform* followTarget,
                                GameObject* followScript) { c->SetTarget(bezier, followTarget, followScript); })
        .Method("SetTarget", [](CameraAnimCtrl* c, GameObject* bezier, Transform* followTarget) {
            // The short form is the long one with a null script object, so both end in the same
            // C++ call.
            c->SetTarget(bezier, followTarget, nullptr);
        })
        .Method("Segment", [](CameraAnimCtrl* c, float from, float to) { c->Segment(from, to); })
        .Field("speed", &CameraAnimCtrl::speed)
        .Field("cbMovingEnd", &CameraAnimCtrl::cbMovingEnd);

    // MoveTo takes either a Transform or a position with a rotation. The getter of
    // EnableCameraModule only throws, so its return type is spelled out: without it the lambda
    // would deduce void and the property would have no bool to read.
    g.Class<LerpMoveCamera, engine::Behaviour>("LerpMoveCamera")
        .Method("MoveTo", [](LerpMoveCamera* c, Transform* t) { c->MoveTo(t); })
        .Method("MoveTo", [](LerpMoveCamera* c, Vector3 pos, Quaternion rot) { c->MoveTo(pos, rot); })
        .Method("SetTarget", [](LerpMoveCamera* c, Transform* t) { c->SetTarget(t); })
        .Method("StopMove", [](LerpMoveCamera* c) { c->StopMove(); })
        .Field("OnMoveFinished", &LerpMoveCamera::OnMoveFinished)
        .Field("OnPanFinished", &LerpMoveCamera::OnPanFinished)
        // Scripts can only switch the module, not read it back here.
        .Property(
            "EnableCameraModule",
            [](LerpMoveCamera*) -> bool { throw std::runtime_error("EnableCameraModule is write-only"); },
            [](LerpMoveCamera* c, bool on) { c->EnableCameraModule(on); });

    // The plain actions these controllers take from scripts.
    state.Module("KrelBase")
        .Delegate<void()>("Action")
        .Delegate<void(Vector3)>("Action_Vector3")
        .Delegate<void(Transform*)>("Action_Transform");
}
