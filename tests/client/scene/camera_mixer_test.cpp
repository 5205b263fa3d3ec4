// The distance-weighted camera mixer over collider volumes.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "client/scene/Camera/CamblendMixer.h"
#include "client/scene/Camera/CamblendMixerUnit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vcam/MixingCamera.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Checks how a mixer turns the position of one trigger into weights on a mixing camera. Each unit
// pairs a child virtual camera with a blend distance and, unless it is global, a box collider. A
// test moves the trigger, calls DoUpdate and reads the weight back from the mixing camera through
// the unit's camera. Nothing is recomputed in between, so a change to a unit or the trigger shows
// only after the next update.
class CameraMixerTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        auto* go = GameObject::Create("Mix");
        mixing = go->AddComponent<engine::MixingCamera>();
        mixer = go->AddComponent<CamblendMixer>();
        trigger = GameObject::Create("Player")->transform();
        mixer->Trigger = trigger;
        // A straight curve from 0 to 1 keeps the expected values simple: a local weight is (1 -
        // distance / blend distance) times the unit's weight.
        mixer->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    }
    // A unit with its own child camera; local units get a unit box at `at`.
    CamblendMixerUnit* Unit(bool global, Vector3 at, float blend, float weight) {
        auto* cam = GameObject::Create("Cam")->AddComponent<engine::VirtualCamera>();
        cam->transform()->SetParent(mixing->transform(), false);
        auto* obj = GameObject::Create("Unit");
        obj->transform()->SetParent(mixing->transform(), false);
        obj->transform()->SetPosition(at);
        auto* unit = obj->AddComponent<CamblendMixerUnit>();
        unit->virtualCamera = cam;
        unit->isGlobal = global;
        unit->blendDistance = blend;
        unit->weight = weight;
        // The box is one unit wide, so its faces lie 0.5 from `at`. Global units have no position
        // to measure and get no collider.
        if (!global) obj->AddComponent<engine::BoxCollider>();
        return unit;
    }
    float WeightOf(CamblendMixerUnit* unit) const { return mixing->GetWeight(unit->virtualCamera.Get()); }

    engine::MixingCamera* mixing = nullptr;
    CamblendMixer* mixer = nullptr;
    engine::Transform* trigger = nullptr;
};

TEST_F(CameraMixerTest, WeightsFallOffWithDistanceOverTheBlendDistance) {
    EXPECT_EQ(mixing->GetWeight(0), 0) << "zeroed when made";
    CamblendMixerUnit* unit = Unit(false, {0, 0, 0}, 2, 0.8f);
    const struct {
        Vector3 at;
        float weight;
    } cases[] = {
        {{0.2f, 0.1f, 0}, 0.8f},     // inside: full weight, whatever the curve
        {{1.5f, 0, 0}, 0.8f * 0.5f},  // 1 beyond the face, half the blend distance
        {{2.5f, 0, 0}, 0},           // at the blend distance: the curve gives 1
        {{3.0f, 0, 0}, 0},           // beyond it
    };
    for (const auto& c : cases) {
        // Distance is measured from the box's face, not its centre: at x = 1.5 it is 1, half of
        // the blend distance 2, which gives 0.8 * 0.5 = 0.4.
        trigger->SetPosition(c.at);
        mixer->DoUpdate();
        EXPECT_NEAR(WeightOf(unit), c.weight, 1e-5) << c.at.x;
    }
    unit->weight = 3;  // the weight is clamped for local units
    trigger->SetPosition({0, 0, 0});
    mixer->DoUpdate();
    EXPECT_FLOAT_EQ(WeightOf(unit), 1);
}

TEST_F(CameraMixerTest, ZeroBlendDistanceCountsOnlyInside) {
    CamblendMixerUnit* unit = Unit(false, {0, 0, 0}, 0, 1);
    // This is 0.1 outside the face. With a blend distance of 0 there is no falloff to divide by,
    // so the weight drops straight to 0.
    trigger->SetPosition({0.6f, 0, 0});
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(unit), 0);
    trigger->SetPosition({0.4f, 0, 0});
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(unit), 1);
}

TEST_F(CameraMixerTest, GlobalUnitsTakeWhatTheLocalOnesLeaveEvenBelowZero) {
    CamblendMixerUnit* a = Unit(false, {0, 0, 0}, 0, 1);
    CamblendMixerUnit* b = Unit(false, {0.3f, 0, 0}, 0, 1);
    CamblendMixerUnit* global = Unit(true, {0, 0, 0}, 0, 0.5f);
    // The boxes cover x from -0.5 to 0.5 and from -0.2 to 0.8, so 0.1 is inside both and the local
    // weights add up to 2.
    trigger->SetPosition({0.1f, 0, 0});
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(a), 1);
    EXPECT_EQ(WeightOf(b), 1);
    EXPECT_FLOAT_EQ(WeightOf(global), 0.5f) << "plain weight";
    mixer->OneMinusGlobalWeight = true;
    mixer->DoUpdate();
    // The remainder is not cut at zero: the global unit gets -0.5.
    EXPECT_FLOAT_EQ(WeightOf(global), (1 - 2) * 0.5f);

    // Without a trigger only the global units count.
    mixer->Trigger = nullptr;
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(a), 0);
    // OneMinusGlobalWeight is still on, but with no local weight the remainder is 1 and the unit
    // gets its full 0.5.
    EXPECT_FLOAT_EQ(WeightOf(global), 0.5f);
}

TEST_F(CameraMixerTest, DisabledCollidersAndInvalidUnitsWeighNothing) {
    CamblendMixerUnit* unit = Unit(false, {0, 0, 0}, 5, 1);
    trigger->SetPosition({0, 0, 0});
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(unit), 1);
    unit->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    mixer->DoUpdate();
    EXPECT_EQ(WeightOf(unit), 0);

    CamblendMixerUnit* noCamera = Unit(true, {0, 0, 0}, 0, 1);
    // The camera is kept here because the unit's own reference is cleared next, and the weight can
    // then only be looked up through this pointer.
    engine::VirtualCamera* cam = noCamera->virtualCamera.Get();
    noCamera->virtualCamera = nullptr;
    mixer->DoUpdate();
    EXPECT_EQ(mixing->GetWeight(cam), 0);
    // A unit without a camera is passed over but stays in the list, so it can take part again once
    // it has one.
    EXPECT_EQ(mixer->GetMixerUnits()->size(), 2u);
}

TEST_F(CameraMixerTest, RunsEveryFrame) {
    CamblendMixerUnit* unit = Unit(false, {0, 0, 0}, 0, 1);
    trigger->SetPosition({0, 0, 0});
    // Step and not DoUpdate: the weights must follow from the mixer's own per-frame update.
    Step();
    EXPECT_EQ(WeightOf(unit), 1);
    trigger->SetPosition({9, 0, 0});
    Step();
    EXPECT_EQ(WeightOf(unit), 0);
}

}  // namespace
}  // namespace krel::test
