// What the scripts see of the head-look camera, its configurations and the
// map camera: the classes and members offered (and those not), records and
// map cameras built from Lua, refused values, and script callbacks that call
// back into the map camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoundLuaFixture.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/Camera/MapCameraCtrl.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Vector3;

class HeadLookBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        HeadLookCamera::m_DistancePect = 0;
        MakeGameManager();
        CameraModule::Instance();
        GameObject* go = GameObject::Create("HeadLook");
        holder = go->AddComponent<HeadLookCameraConfigObj>();
        cam = go->AddComponent<HeadLookCamera>();
        lua->Set("holder", holder);
        lua->Set("cam", cam);
        lua->Set("player", GameObject::Create("Player")->transform());
    }
    void TearDown() override {
        BoundLuaFixture::TearDown();
        HeadLookCamera::m_DistancePect = 0;
        CameraModule::ResetForTests();
    }
    bool Reachable(const std::string& member) { return Eval("(pcall(function() return " + member + " end))"); }

    HeadLookCameraConfigObj* holder = nullptr;
    HeadLookCamera* cam = nullptr;
};

TEST_F(HeadLookBindingTest, TheOfferedMembersAreThereAndTheOthersAreNot) {
    lua->DoString("cfg = HeadLookCameraConfig.New() map = MapCameraCtrl.New()");
    for (const char* m :
         {"cfg.m_Name", "cfg.m_HeadLookCameraType", "cfg.m_Level", "cfg.m_CameraFOV", "cfg.m_Distance", "cfg.m_YawAngle",
          "cfg.m_PitchAngle", "cfg.m_CameraSpeed", "cfg.m_ChangeSpeed", "cfg.m_DistancePectMin", "cfg.m_CameraLookOffset",
          "cfg.CameraLookOffset", "cfg.m_ConstrainX", "cfg.m_ConstrainZ", "cfg.m_ActionTimeDelay", "cfg.m_AudioID",
          "cfg.m_MaxDis", "cfg.CurvePoints", "cfg.m_DistancePect", "cfg.m_HasCurve", "holder.PlaySound",
          "holder.StopSound", "holder.m_IsSetConfigToTarget", "holder.m_Config", "cam.SetTarget", "cam.CameraAniState",
          "cam.ChangeCameraDistanceByOffset", "cam.ResetDistancePect", "HeadLookCamera.Patch_DistancePect",
          "cam.NowConfig", "cam.ChangeCameraImmediately", "cam.IsUseCameraBlock", "cam.tempCameraChangeSpeed",
          "cam.Awake", "cam.Update", "cam.getPoint", "map.Begin", "map.End", "map.CameraFollowTarget",
          "map.ChangeCameraDistance", "map.MoveCameraOffset", "map.InitSceneBound", "map.OnTapAction",
          "map.OnPanAction", "map.PlayerLookPoint", "map.HeadLook", "HeadLookCameraType.Area"})
        EXPECT_TRUE(Reachable(m)) << m;
    for (const char* m : {"cam.FollowTarget", "cam.GetDesPos", "cam.CRSpline", "holder.LoadToCurve", "holder.ResetCurve",
                          "holder.CurveRootObj", "map.SceneCamera", "map._CalcBounds", "map.Clamp", "map.OnTap"})
        EXPECT_FALSE(Reachable(m)) << m;
    // A map camera built by a script works on its own.
    lua->DoString("map:InitSceneBound({0, 0, 4, 4}) map:Begin() map:ChangeCameraDistance(3) map:CameraFollowTarget(player, true) map:End()");
    EXPECT_TRUE(Eval("map.HeadLook == nil and map.PlayerLookPoint.y == 1"));
    // Read-only values stay so.
    EXPECT_FALSE(Eval("pcall(function() cam.NowConfig = cfg end)"));
    EXPECT_FALSE(Eval("pcall(function() map.HeadLook = cfg end)"));
}

TEST_F(HeadLookBindingTest, ScriptsBuildConfigurationsAndDriveTheCamera) {
    lua->DoString(R"(
        cfg = HeadLookCameraConfig.New()
        ok_defaults = cfg.m_CameraFOV == 45 and cfg.m_Distance == 20 and cfg.m_YawAngle == -15 and
            cfg.m_PitchAngle == 30 and cfg.m_AudioID == -1 and cfg.m_DistancePect == 100 and cfg.m_HasCurve == false and
            cfg.m_HeadLookCameraType == HeadLookCameraType.None and #cfg.CurvePoints == 0
        cfg.m_CameraFOV = 55
        cfg.CameraLookOffset = Vector3.New(0, 2, 0)
        cfg.CurvePoints = {Vector3.New(0, 0, 0), Vector3.New(0, 1, 0)}
        cfg.m_HeadLookCameraType = HeadLookCameraType.Area
        cam:SetTarget(player, cfg, true)
        cam.tempCameraChangeSpeed = 4
        cam.IsUseCameraBlock = true
        cam:ChangeCameraDistanceByOffset(5000)
        HeadLookCamera.Patch_DistancePect = HeadLookCamera.Patch_DistancePect - 10
        p = cam:getPoint({Vector3.New(0, 0, 0), Vector3.New(1, 0, 0), Vector3.New(2, 0, 0), Vector3.New(3, 0, 0)}, 1)
    )");
    EXPECT_TRUE(Eval("ok_defaults"));
    EXPECT_TRUE(Eval("cam.NowConfig.m_CameraFOV == 55 and cam.NowConfig.m_CameraLookOffset.y == 2"));
    EXPECT_EQ(cam->m_LastConfigType, HeadLookCameraType::Area);
    EXPECT_EQ(cam->m_NowTargetConfig->CurvePoints.size(), 2u);
    EXPECT_FLOAT_EQ(cam->tempCameraChangeSpeed, 4);
    EXPECT_TRUE(cam->IsUseCameraBlock);
    EXPECT_FLOAT_EQ(HeadLookCamera::m_DistancePect, 90);
    EXPECT_TRUE(Eval("p.x == 3"));
    // The holder's configuration can be swapped, not dropped.
    lua->DoString("holder.m_Config = cfg");
    EXPECT_EQ(holder->m_Config, cam->m_NowTargetConfig);
    EXPECT_FALSE(Eval("pcall(function() holder.m_Config = nil end)"));
    EXPECT_NE(holder->m_Config, nullptr);
    // Curve arrays with values that are not numbers stay out, with an error line.
    lua->DoString("cfg.CurvePoints = {Vector3.New(0/0, 0, 0), Vector3.New(0, 1, 0)}");
    EXPECT_EQ(cam->m_NowTargetConfig->CurvePoints.size(), 2u);
    EXPECT_FLOAT_EQ(cam->m_NowTargetConfig->CurvePoints[0].x, 0);
    EXPECT_TRUE(log->HasPart("CurvePoints holds a value that is not a finite number"));
    lua->DoString("cam:CameraAniState(true, false)");
    EXPECT_FALSE(CameraModule::Instance()->Enable);
    lua->DoString("cam:CameraAniState(false, false) cam:Update() cam.ChangeCameraImmediately = true");
    EXPECT_TRUE(CameraModule::Instance()->Enable);
    EXPECT_TRUE(cam->ChangeCameraImmediately());
}

TEST_F(HeadLookBindingTest, AMapCameraFromLuaReportsToItsFunctionsWhichMayCallBackIntoIt) {
    auto map = std::make_shared<MapCameraCtrl>();
    lua->Set("map", map);
    lua->DoString(R"(
        map.PlayerLookPoint = Vector3.New(0, 4, 0)
        map:InitSceneBound({0, 0, 10, 10})
        pans, taps = 0, 0
        map.OnPanAction = function(x, z)
            pans = pans + 1
            px, pz = x, z
            map:End()
            map:Begin()
            if pans == 2 then error('pan handler broke') end
        end
        map.OnTapAction = function(o) taps = taps + 1 tapped = o end
        map:Begin()
        map:MoveCameraOffset(Vector3.New(1, 0, 0), 0, true, function() finished = true end)
        map:MoveCameraOffset(Vector3.New(1, 0, 0), 0, true)
    )");
    EXPECT_TRUE(Eval("map.PlayerLookPoint.y == 4 and map.HeadLook == nil"));
    EXPECT_FLOAT_EQ(map->_maxCorner.x, 10);
    GYPanRecognizer pan;
    pan.deltaTranslation = {100, 0};
    map->OnPan(pan);
    EXPECT_TRUE(Eval("pans == 1 and math.abs(px + 0.8) < 1e-5 and pz == 0"));
    map->OnPan(pan);
    EXPECT_TRUE(Eval("pans == 2"));
    EXPECT_TRUE(log->HasPart("pan handler broke"));
    map->OnPan(pan);
    EXPECT_TRUE(Eval("pans == 3")) << "the map camera goes on after the error";
    lua->DoString("map:End() map = nil collectgarbage() collectgarbage()");
}

}  // namespace
}  // namespace krel::test
