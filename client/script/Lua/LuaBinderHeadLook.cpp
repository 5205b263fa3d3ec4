/*
 * Fills a Lua state's binding table with the head-look camera classes, so that scripts can build a
 * camera configuration, hand it to a camera and drive a map camera. Scripts create configurations
 * and pass them as shared pointers, either to SetTarget on the camera or to m_Config on the
 * component that carries one. Small lambdas stand between Lua and C++ where a value is checked, an
 * argument filled in or an accessor wrapped; plain fields are bound by member pointer. The
 * function keeps no state of its own: everything goes into the LuaState it is given.
 */
#include "client/script/Lua/LuaBinderHeadLook.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfig.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/Camera/MapCameraCtrl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Vector3.h"

void BindHeadLook(engine::lua::LuaState& state) {
    using engine::Transform;
    using engine::Vector3;
    using Cfg = HeadLookCameraConfig;
    using CfgPtr = std::shared_ptr<Cfg>;
    auto g = state.Global();

    // Scripts see plain ints, so Point reads as 2. The list is written out by hand: renumbering an
    // entry changes what scripts send without any compile error.
    g.Enum<int>("HeadLookCameraType", {{"None", 0}, {"Player", 1}, {"Point", 2}, {"Area", 3}});

    g.Class<Cfg>("HeadLookCameraConfig")
        .Constructor<>()
        .Field("m_Name", &Cfg::m_Name)
        .Field("m_HeadLookCameraType", &Cfg::m_HeadLookCameraType)
        .Field("m_Level", &Cfg::m_Level)
        .Field("m_CameraFOV", &Cfg::m_CameraFOV)
        .Field("m_Distance", &Cfg::m_Distance)
        .Field("m_YawAngle", &Cfg::m_YawAngle)
        .Field("m_PitchAngle", &Cfg::m_PitchAngle)
        .Field("m_CameraSpeed", &Cfg::m_CameraSpeed)
        .Field("m_ChangeSpeed", &Cfg::m_ChangeSpeed)
        .Field("m_DistancePectMin", &Cfg::m_DistancePectMin)
        .Field("m_CameraLookOffset", &Cfg::m_CameraLookOffset)
        .Property("CameraLookOffset", [](Cfg* c) { return c->CameraLookOffset(); },
                  [](Cfg* c, Vector3 v) { c->SetCameraLookOffset(v); })
        .Field("m_ConstrainX", &Cfg::m_ConstrainX)
        .Field("m_ConstrainZ", &Cfg::m_ConstrainZ)
        .Field("m_ActionTimeDelay", &Cfg::m_ActionTimeDelay)
        .Field("m_AudioID", &Cfg::m_AudioID)
        .Field("m_MaxDis", &Cfg::m_MaxDis)
        // The follow step reads these every frame: an array with a value that is not a number stays out.
        .Property("CurvePoints", [](Cfg* c) { return c->CurvePoints; },
                  [](Cfg* c, std::vector<Vector3> points) {
                      // The whole array is checked before anything is stored, so one bad point
                      // leaves the old curve intact. With (0,0,0) and (1,NaN,2) the second point
                      // ends the call and neither is kept. An empty array passes the loop and
                      // clears the curve.
                      for (const Vector3& v : points) {
                          if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                              // Bad data is logged and dropped, not thrown, so the script that
                              // assigned it runs on.
                              engine::Log::Error(
                                  "[HeadLookCameraConfig]CurvePoints holds a value that is not a finite number; ignored");
                              return;
                          }
                      }
                      // The getter above returns a copy, so editing the table a script got from it
                      // changes nothing here. The script has to assign the whole array again,
                      // which takes it through the check.
                      c->CurvePoints = std::move(points);
                  })
        .Field("m_DistancePect", &Cfg::m_DistancePect)
        .Field("m_HasCurve", &Cfg::m_HasCurve);

    using Obj = HeadLookCameraConfigObj;
    g.Class<Obj, engine::Behaviour>("HeadLookCameraConfigObj")
        .Method("PlaySound", [](Obj* o) { o->PlaySound(); })
        .Method("StopSound", [](Obj* o) { o->StopSound(); })
        .Field("m_IsSetConfigToTarget", &Obj::m_IsSetConfigToTarget)
        .Property("m_Config", [](Obj* o) { return o->m_Config; },
                  [](Obj* o, CfgPtr c) {
                      // An empty pointer is refused before the assignment, so m_Config keeps the
                      // configuration it had.
                      if (!c) throw std::invalid_argument("m_Config: a HeadLookCameraConfig is needed");
                      o->m_Config = std::move(c);
                  });

    using Cam = HeadLookCamera;
    // A SetTarget call without inArea passes false. NowConfig has a getter only, so scripts can
    // read it but not assign it. Patch_DistancePect is static, one value for all cameras. getPoint
    // ignores its object and calls the static function with the points and t.
    g.Class<Cam, engine::Behaviour>("HeadLookCamera")
        .Method("SetTarget", [](Cam* c, Transform* t, CfgPtr cfg, bool inArea) { c->SetTarget(t, std::move(cfg), inArea); })
        .Method("SetTarget", [](Cam* c, Transform* t, CfgPtr cfg) { c->SetTarget(t, std::move(cfg), false); })
        .Method("CameraAniState", [](Cam* c, bool on, bool force) { c->CameraAniState(on, force); })
        .Method("ChangeCameraDistanceByOffset", [](Cam* c, float offset) { c->ChangeCameraDistanceByOffset(offset); })
        .Method("ResetDistancePect", [](Cam* c) { c->ResetDistancePect(); })
        .StaticProperty("Patch_DistancePect", [] { return Cam::Patch_DistancePect(); },
                        [](float v) { Cam::SetPatch_DistancePect(v); })
        .Property("NowConfig", [](Cam* c) { return c->NowConfig(); })
        .Property("ChangeCameraImmediately", [](Cam* c) { return c->ChangeCameraImmediately(); },
                  [](Cam* c, bool v) { c->SetChangeCameraImmediately(v); })
        .Field("IsUseCameraBlock", &Cam::IsUseCameraBlock)
        .Field("tempCameraChangeSpeed", &Cam::tempCameraChangeSpeed)
        .Method("Awake", [](Cam* c) { c->Awake(); })
        .Method("Update", [](Cam* c) { c->Update(); })
        .Method("getPoint", [](Cam*, std::vector<Vector3> pts, float t) { return Cam::getPoint(pts, t); });

    using Map = MapCameraCtrl;
    // Bound with a constructor and no Behaviour base, so scripts create this controller themselves
    // instead of finding it on a game object. MoveCameraOffset without a callback passes nullptr
    // for done.
    g.Class<Map>("MapCameraCtrl")
        .Constructor<>()
        .Method("Begin", [](Map* m) { m->Begin(); })
        .Method("End", [](Map* m) { m->End(); })
        .Method("CameraFollowTarget", [](Map* m, Transform* t, bool now) { m->CameraFollowTarget(t, now); })
        .Method("ChangeCameraDistance", [](Map* m, float offset) { m->ChangeCameraDistance(offset); })
        .Method("MoveCameraOffset", [](Map* m, Vector3 offset, float time, bool clamp,
                                       std::function<void()> done) { m->MoveCameraOffset(offset, time, clamp, std::move(done)); })
        .Method("MoveCameraOffset",
                [](Map* m, Vector3 offset, float time, bool clamp) { m->MoveCameraOffset(offset, time, clamp, nullptr); })
        .Method("InitSceneBound", [](Map* m, std::vector<float> allpos) { m->InitSceneBound(allpos); })
        .Field("OnTapAction", &Map::OnTapAction)
        .Field("OnPanAction", &Map::OnPanAction)
        .Property("PlayerLookPoint", [](Map* m) { return m->PlayerLookPoint(); },
                  [](Map* m, Vector3 v) { m->SetPlayerLookPoint(v); })
        .Property("HeadLook", [](Map* m) { return m->HeadLook(); });

    // The pan report's function type.
    state.Module("KrelBase").Delegate<void(float, float)>("Action_float_float");
}
