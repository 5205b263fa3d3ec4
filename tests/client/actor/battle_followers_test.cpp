// The health-bar follower, the camera facer and the battle countdown, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/actor/Battle/BattleCountDown.h"
#include "client/actor/Battle/HpBarFollow3DGameObject.h"
#include "client/actor/Battle/LookAtCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Label.h"
#include "tests/client/scene/CameraFixture.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

using namespace KrelGame::Battle;
using engine::GameObject;
using engine::Vector3;

// Steps a virtual clock and reads back transforms and label text to check three components that
// follow the camera or the game time. Tests build their objects first and then call Step, because
// the checked results appear only after a frame has run. The bar tests share a tagged main camera
// and vary the model's scale, the parent and the camera's tag. The countdown fixture restores the
// global time scale on teardown, while the camera facer's test takes its camera from a started
// camera module.
class HpBar : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        camObj = GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();
        camObj->transform()->SetPosition({0, 5, -10});
        // The tilt keeps the camera's rotation away from identity, so a bar that did not turn
        // would fail the rotation checks.
        camObj->transform()->SetRotation(engine::Quaternion::Euler(20, 10, 0));
    }
    // A bar under a model of uniform scale `scale` at `at`.
    HpBarFollow3DGameObject* Bar(float scale, Vector3 at) {
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetPosition(at);
        model->transform()->SetLocalScale({scale, scale, scale});
        GameObject* bar = GameObject::Create("Bar");
        // Passing false keeps the bar's local values, so it starts at local zero with local scale
        // one whatever the model's scale. Checks for an untouched bar compare against exactly that
        // start.
        bar->transform()->SetParent(model->transform(), false);
        auto* follow = bar->AddComponent<HpBarFollow3DGameObject>();
        follow->offset = {0, 2, 0};
        return follow;
    }
    GameObject* camObj = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(HpBar, KeepsItsSizeWhateverTheModelsScaleAndFacesTheCamera) {
    HpBarFollow3DGameObject* plain = Bar(1, {3, 0, 0});
    HpBarFollow3DGameObject* doubled = Bar(2, {3, 0, 0});
    doubled->ExtraScale = 1;
    Step(1.0 / 60);
    engine::Transform* t = doubled->transform();
    // The offset is added in world units: (3, 0, 0) + (0, 2, 0) gives y = 2. Scaled by the doubled
    // parent it would give 4.
    ExpectNear(t->position(), {3, 2, 0}, 1e-4f, "parent + offset");
    ExpectSameRotation(t->rotation(), camObj->transform()->rotation(), 1e-4f, "parallel to the screen");
    // The camera at (0, 5, -10) is sqrt(9 + 9 + 100), about 10.86, away from the bar. The expected
    // size is then about 0.0078, and half of that as local scale under the doubled model.
    const float d = Vector3::Distance(camObj->transform()->position(), t->position());
    const float size = 0.003f * std::pow(d, 0.4f);
    EXPECT_NEAR(plain->transform()->localScale().x, size, 1e-6);
    EXPECT_NEAR(t->localScale().x, size / 2, 1e-6) << "the local scale is halved";
    EXPECT_NEAR(t->lossyScale().x, plain->transform()->lossyScale().x, 1e-6) << "so the bar keeps its size";
    EXPECT_NEAR(t->localScale().z, size / 2, 1e-6);
    EXPECT_EQ(doubled->m_offset, 200000);

    doubled->ExtraScale = 3;
    Step(1.0 / 60);
    EXPECT_NEAR(t->lossyScale().x, 3 * size, 1e-5);
}

TEST_F(HpBar, IsLeftAloneWithoutParentOrCameraAndKeepsItsScaleOnAZeroScale) {
    GameObject* lone = GameObject::Create("Lone");
    lone->transform()->SetPosition({1, 1, 1});
    lone->AddComponent<HpBarFollow3DGameObject>()->offset = {0, 5, 0};
    // A model scale of 0 makes compensation by division impossible, so this bar must keep its
    // scale while still turning.
    HpBarFollow3DGameObject* flat = Bar(0, {0, 0, 0});
    HpBarFollow3DGameObject* squashed = Bar(1, {4, 0, 0});
    squashed->transform()->SetLocalScale({0, 1, 1});
    Step(1.0 / 60);
    ExpectNear(lone->transform()->position(), {1, 1, 1}, 1e-6f, "no parent");
    EXPECT_EQ(lone->transform()->localScale(), Vector3::one);
    EXPECT_EQ(flat->transform()->localScale(), Vector3::one) << "a parent scaled to 0 leaves the scale";
    EXPECT_FALSE(std::isnan(flat->_m_distanceOffset));
    ExpectSameRotation(flat->transform()->rotation(), camObj->transform()->rotation(), 1e-4f, "still turns");
    EXPECT_EQ(squashed->transform()->localScale(), Vector3(0, 1, 1)) << "a zero local scale is kept";
    ExpectNear(squashed->transform()->position(), {4, 2, 0}, 1e-4f, "still follows");

    // This bar is created after the last step and the tag is removed before the next one, so its
    // first update already finds no main camera.
    HpBarFollow3DGameObject* noCamera = Bar(1, {0, 0, 0});
    camObj->SetTag("Untagged");
    Step(1.0 / 60);
    EXPECT_EQ(noCamera->transform()->localScale(), Vector3::one) << "no main camera";
    ExpectNear(noCamera->transform()->localPosition(), Vector3::zero, 1e-6f);
}

class CountDown : public EngineFixture {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        EngineFixture::TearDown();
    }
};

TEST_F(CountDown, ShowsWholeSecondsOfGameTimeDownToZeroAndStopsWhenTimeStops) {
    Step(0.5);  // the game has been running a while
    GameObject* go = GameObject::Create("Count");
    auto* label = go->AddComponent<engine::Label>();
    auto* count = go->AddComponent<BattleCountDown>();
    count->SetStartTime(3);
    std::string seen;
    // Rounds the time to whole frames and adds the text whenever its last character differs from
    // the last one recorded. 3.5 s gives 210 frames, in which "3210" is collected. The label must
    // not be empty, since back() needs a character.
    auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            Step(1.0 / 60);
            if (seen.empty() || seen.back() != label->text().back()) seen += label->text();
        }
    };
    Step(1.0 / 60);
    EXPECT_EQ(label->text(), "3") << "the first frame already passes a whole second";
    frames(3.5);
    EXPECT_EQ(seen, "3210");
    frames(2);
    EXPECT_EQ(label->text(), "0") << "stays at 0";
    // The internal number runs on below zero; just the shown text is held at 0.
    EXPECT_LT(count->m_countNumber, 0);

    count->SetStartTime(10);
    Step(1.0 / 60);
    EXPECT_EQ(label->text(), "11") << "until the next whole second";
    engine::Time::SetTimeScale(0);
    const std::string before = label->text();
    // 180 frames pass with the time scale at 0, so a countdown driven by frames or real time would
    // change the text.
    frames(3);
    EXPECT_EQ(label->text(), before) << "a paused game stops it";
}

class FacesCamera : public CameraFixture {};

TEST_F(FacesCamera, TurnsTowardsTheModulesRealCamera) {
    CameraModule* module = Start();
    ASSERT_NE(module, nullptr);
    Step(1.0 / 60);
    engine::Camera* real = module->GetCamera();
    ASSERT_NE(real, nullptr);
    GameObject* other = GameObject::Create("Other");
    // A second camera with the main camera's tag acts as a decoy at (50, 0, 0). A lookup by tag
    // could pick it, and both the LastCamera check and the direction check would then fail.
    other->SetTag("MainCamera");
    other->AddComponent<engine::Camera>();
    other->transform()->SetPosition({50, 0, 0});

    GameObject* go = GameObject::Create("Face");
    go->transform()->SetPosition({0, 0, 30});
    auto* look = go->AddComponent<LookAtCamera>();
    Step(1.0 / 60);
    EXPECT_EQ(look->LastCamera(), real);
    // The forward axis must point from the object to the camera's position, unlike the health bar,
    // which copies the camera's rotation.
    const Vector3 toward = (real->transform()->position() - go->transform()->position()).normalized();
    ExpectNear(go->transform()->forward(), toward, 1e-3f, "forward points at the camera");
}

}  // namespace
}  // namespace krel::test
