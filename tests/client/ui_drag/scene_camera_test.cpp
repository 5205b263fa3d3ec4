// The viewport drag's scene camera: the camera module's real camera once a game manager exists, else the main one.
#include <gtest/gtest.h>

#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/scene/CameraFixture.h"

namespace krel::test {
namespace {

class DragSceneCameraTest : public CameraFixture {};

TEST_F(DragSceneCameraTest, TheModulesRealCameraComesBeforeTheMainOneAndIsKept) {
    auto* mainGo = engine::GameObject::Create("Main");
    // This camera is tagged before the module starts, which is why Camera::main() still gives it
    // afterwards and the two candidates can be told apart.
    mainGo->SetTag("MainCamera");
    engine::Camera* main = mainGo->AddComponent<engine::Camera>();
    auto* a = engine::GameObject::CreateWith<engine::RectTransform>("A")->AddComponent<UIDragCtrl>();
    // This first call also makes the control keep the main camera, which the last check relies on.
    EXPECT_EQ(a->SceneCamera(), main) << "no game manager: the main camera";

    CameraModule* module = Start();
    ASSERT_NE(module->GetCamera(), nullptr);
    ASSERT_EQ(engine::Camera::main(), main) << "the main camera is still the first one tagged so";
    // A second control is needed to see the module's camera, as the first has already settled on
    // its own and does not look again.
    auto* b = engine::GameObject::CreateWith<engine::RectTransform>("B")->AddComponent<UIDragCtrl>();
    EXPECT_EQ(b->SceneCamera(), module->GetCamera());
    EXPECT_EQ(a->SceneCamera(), main) << "a cached camera stays while it lives";
}

}  // namespace
}  // namespace krel::test
