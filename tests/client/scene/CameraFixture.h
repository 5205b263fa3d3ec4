/*
 * Resets the camera module and the engine's static input, screen and resolution state around a
 * test, so that one test's settings do not reach the next. Fresh prepares the state and the
 * resource root; Start comes after it, makes the game manager and returns the module. The rig
 * look-ups go through that module instance, and the two free functions compare vectors and
 * rotations within a tolerance.
 */
#pragma once
// A fresh app core with the camera module over the sample's camera rig, and a
// game manager that ticks it in the late pass.
#include <string>

#include "client/platform/Audio/AudioManager.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Input.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/client/script/ScriptFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {

class CameraFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Fresh();
    }
    void TearDown() override {
        // The module goes before the base fixture takes down what it was started on, the reverse
        // of SetUp.
        CameraModule::ResetForTests();
        engine::Resources::SetRoot("");
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        engine::LayerMask::ResetLayers();
        DeviceTool::realtimeResolution = {0, 0};
        // Handlers left here would still be called by a Raise in a later test.
        DeviceTool::OnResolutionChanged.Clear();
        CustomRendererFeature::EnableDarkBackground = false;
        ScriptFixture::TearDown();
    }
    void Fresh() {
        CameraModule::ResetForTests();
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        DeviceTool::realtimeResolution = {1080, 2340};
    }

    // The game manager with the camera module in its late pass, and the module.
    CameraModule* Start() {
        gm = MakeGameManager();
        return CameraModule::Instance();
    }
    AudioManager* Audio() { return AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr); }

    engine::Transform* Named(const std::string& name) {
        engine::Transform* t = CameraModule::Instance()->Rig()->transform()->Find(name);
        // EXPECT is used because ASSERT needs a function returning void; a miss is reported with
        // the name looked for.
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    engine::VirtualCamera* RigVcam() { return Named("CameraParent/VirtualCamera")->GetComponent<engine::VirtualCamera>(); }
    engine::VirtualCamera* RealCameraVcam() {
        return Named("PivotParent/CameraPivot/RealCamera")->GetComponent<engine::VirtualCamera>();
    }

    Tovrel::GameManager* gm = nullptr;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

inline void ExpectSameRotation(engine::Quaternion a, engine::Quaternion b, float eps = 1e-4f, const std::string& what = "") {
    // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot
    // product is the cosine of half the angle between them, so an eps of 1e-4 lets through about
    // 1.6 degrees.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(a, b)), 1.0f, eps) << what;
}

}  // namespace krel::test
