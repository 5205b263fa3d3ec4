// The camera-scale and camera-shake timers over the camera module.
#include <gtest/gtest.h>

#include <memory>

#include "CameraFixture.h"
#include "client/scene/Timer/CameraScaleTimer.h"
#include "client/scene/Timer/CameraShakeTimer.h"
#include "client/scene/Timer/MaterialTimer.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/content/Material.h"
#include "engine/ui/Renderers.h"

namespace krel::test {
namespace {

using GameBase::TimerMgr;
using engine::GameObject;
using engine::Vector3;

// Drives timers through a TimerMgr by hand-fed time steps and reads their effect back from the
// camera module or a renderer's material. Ready starts the module and steps it once, and it has to
// run before a camera timer is built, because the scale timer's constructor already reads the
// module's field of view. After that nothing advances between OnUpdate calls, so the expected
// values follow from the step size and the number of updates.
class CameraTimerTest : public CameraFixture {
protected:
    CameraModule* Ready() {
        CameraModule* m = Start();
        Step();
        return m;
    }
};

TEST_F(CameraTimerTest, ScaleAnimatesToTheTargetAndBack) {
    CameraModule* m = Ready();
    TimerMgr mgr;
    auto zoom = std::make_shared<CameraScaleTimer>(0.0f, 20.0f, 1.0f);
    int ended = 0;
    zoom->EventEnd.Add([&] { ++ended; });
    mgr.AddTimer(zoom);
    EXPECT_FLOAT_EQ(m->LoadFov(), 40) << "saved by the constructor";
    std::vector<float> fovs;
    // The first run writes progress 0, so the values trail the updates by one: run 1 gives 40, run
    // 2 gives 40 - 20 * 0.25 = 35, run 5 reaches 20. The sixth shows that the value holds.
    for (int i = 0; i < 6; ++i) {
        mgr.OnUpdate(0.25f);
        fovs.push_back(m->Fov());
    }
    const std::vector<float> expected = {40, 35, 30, 25, 20, 20};
    for (size_t i = 0; i < fovs.size(); ++i) EXPECT_NEAR(fovs[i], expected[i], 1e-4) << i;
    EXPECT_EQ(ended, 1);

    // The form without a target goes back to the saved value. The field of view is 20 when this
    // timer is built, so saving again here would turn the expected 40 into 20.
    auto back = std::make_shared<CameraScaleTimer>(0.0f, 0.0f);
    mgr.AddTimer(back);
    mgr.OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(m->Fov(), 40) << "time 0: the saved value on the first run";
    EXPECT_TRUE(back->IsFinish()) << "and it ends on that run";
}

TEST_F(CameraTimerTest, ShakeDecaysThroughZeroAndLeavesNoOffset) {
    CameraModule* m = Ready();
    TimerMgr mgr;
    // Amplitude 1 losing 4 per second: zero after a quarter second, and it stays there.
    auto shake = std::make_shared<CameraShakeTimer>(0.0f, 1.0f, eShakeType::LeftAndRight, 1.0f, 3.0f, -4.0f);
    mgr.AddTimer(shake);
    const Vector3 right = m->GetCamera()->transform()->right();
    bool moved = false;
    // Four steps make 0.2 seconds, inside the quarter second in which the amplitude is above zero.
    // The flag gathers over the steps because a single sample may fall on a zero of the sine.
    for (int i = 0; i < 4; ++i) {
        mgr.OnUpdate(0.05f);
        moved = moved || m->ParentPosOffset().sqrMagnitude() > 1e-6f;
    }
    EXPECT_TRUE(moved);
    ExpectNear(Vector3::Cross(m->ParentPosOffset(), right), {0, 0, 0}, 1e-6f, "along the right vector");
    // These steps end at 0.8 seconds, before the timer's own end at 1, so the zeros come from the
    // spent amplitude and not from the clean-up at the end. An amplitude left to run on would be
    // negative by then and shake again.
    for (int i = 0; i < 12; ++i) {
        mgr.OnUpdate(0.05f);
        if (shake->m_fCurShackTime > 0.3f) {
            EXPECT_EQ(shake->m_fAmplitude, 0) << i;
            ExpectNear(m->ParentPosOffset(), {0, 0, 0}, 0, "stays at zero");
        }
    }
    for (int i = 0; i < 10; ++i) mgr.OnUpdate(0.05f);
    EXPECT_TRUE(mgr.Timers().empty());
    ExpectNear(m->ParentPosOffset(), {0, 0, 0}, 0);
}

TEST_F(CameraTimerTest, ShakeEndZeroesTheValueItsTypeDrives) {
    CameraModule* m = Ready();
    struct Case {
        eShakeType type;
        bool fov;
    };
    // The module is shared by the three cases while the manager is new in each. An offset left by
    // one case would leak into the next, so both offsets are checked at the end, also the one the
    // type does not drive.
    for (Case c : {Case{eShakeType::LeftAndRight, false}, Case{eShakeType::UpAndDown, false},
                   Case{eShakeType::ZoomInAndOut, true}}) {
        TimerMgr mgr;
        // An odd step leaves the sine away from zero at the last run.
        mgr.AddTimer(std::make_shared<CameraShakeTimer>(0.0f, 0.3f, c.type, 0.5f, 1.3f, 0.0f));
        mgr.OnUpdate(0.07f);
        mgr.OnUpdate(0.07f);
        EXPECT_TRUE(c.fov ? m->FovOffset() != 0 : m->ParentPosOffset().sqrMagnitude() > 0) << int(c.type);
        // Eight steps of 0.07 make 0.56 seconds, well past the duration of 0.3.
        for (int i = 0; i < 6; ++i) mgr.OnUpdate(0.07f);
        EXPECT_EQ(m->FovOffset(), 0) << int(c.type);
        ExpectNear(m->ParentPosOffset(), {0, 0, 0}, 0, std::to_string(int(c.type)));
    }
    // Up and down goes along the real camera's up vector.
    TimerMgr mgr;
    mgr.AddTimer(std::make_shared<CameraShakeTimer>(0.0f, 1.0f, eShakeType::UpAndDown, 1.0f, 1.0f, 0.0f));
    mgr.OnUpdate(0.1f);
    mgr.OnUpdate(0.1f);
    ExpectNear(Vector3::Cross(m->ParentPosOffset(), m->GetCamera()->transform()->up()), {0, 0, 0}, 1e-6f);
}

TEST_F(CameraTimerTest, ShakeStopZeroesTheParentOffsetOnly) {
    CameraModule* m = Ready();
    auto shake = std::make_shared<CameraShakeTimer>(0.0f, 5.0f, eShakeType::ZoomInAndOut, 1.0f, 1.0f, 0.0f);
    TimerMgr mgr;
    mgr.AddTimer(shake);
    mgr.OnUpdate(0.1f);
    mgr.OnUpdate(0.1f);
    const float fovOffset = m->FovOffset();
    EXPECT_NE(fovOffset, 0);
    // A zoom shake does not drive the parent offset, so one is planted here to make its reset by
    // Stop visible.
    m->SetParentPosOffset({1, 2, 3});
    shake->Stop();
    ExpectNear(m->ParentPosOffset(), {0, 0, 0}, 0);
    EXPECT_EQ(m->FovOffset(), fovOffset);
    EXPECT_FALSE(shake->IsFinish()) << "the timer stays active";
    // The form that stops through Stop removes it right after.
    mgr.Clear(-100.0f);
    EXPECT_TRUE(mgr.Timers().empty());
}

TEST_F(CameraTimerTest, WithoutACameraModuleTheyDoNothingAndWarnOnce) {
    TimerMgr mgr;  // no game manager
    auto zoom = std::make_shared<CameraScaleTimer>(0.0f, 20.0f, 1.0f);
    auto shake = std::make_shared<CameraShakeTimer>(0.0f, 1.0f, eShakeType::LeftAndRight, 1.0f, 1.0f, 0.0f);
    mgr.AddTimer(zoom);
    mgr.AddTimer(shake);
    // Two seconds of updates run past the zoom's one second, and each timer runs several times,
    // which is what gives the count of one warning its meaning.
    for (int i = 0; i < 8; ++i) mgr.OnUpdate(0.25f);
    EXPECT_EQ(log->CountPart("[CameraScaleTimer]no camera module"), 1u);
    EXPECT_EQ(log->CountPart("[CameraShakeTimer]no camera module"), 1u);
    EXPECT_TRUE(zoom->IsFinish()) << "it still ends";
    EXPECT_EQ(CameraModule::Existing() ? CameraModule::Existing()->Fov() : 0.0f, 0.0f);
}

TEST_F(CameraTimerTest, MaterialTimerWritesTheRenderersOwnInstance) {
    auto shared = engine::Material::Create("Test/Shader");
    // The value 9 lies outside the animated range 0 to 1, so a write that reached the shared
    // material would show.
    shared->SetFloat("_Alpha", 9);
    auto* a = GameObject::Create("A");
    auto* ra = a->AddComponent<engine::MeshRenderer>();
    ra->SetSharedMaterial(shared);
    auto* b = GameObject::Create("B");
    b->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);

    TimerMgr mgr;
    mgr.AddTimer(std::make_shared<MaterialTimer>(0.0f, 1.0f, 1.0f, a, "_Alpha", 0.0f, 1.0f));
    // The change time of 0.5 is shorter than the duration of 1. Without the clamp, w would go on
    // to 8 * 1 / 0.5 = 16 at the last run.
    mgr.AddTimer(std::make_shared<MaterialTimer>(0.0f, 1.0f, 0.5f, b, "_Tint", engine::Vector4{0, 0, 0, 0},
                                                 engine::Vector4{2, 4, 6, 8}));
    std::vector<float> alphas;
    for (int i = 0; i < 5; ++i) {
        mgr.OnUpdate(0.25f);
        alphas.push_back(ra->material()->GetFloat("_Alpha"));
    }
    const std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1};
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-5) << i;
    EXPECT_TRUE(ra->OwnsInstance(ra->material().get()));
    EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 9) << "the shared material is untouched";
    EXPECT_FALSE(shared->HasProperty("_Tint"));
    const engine::Vector4 tint = b->GetComponent<engine::Renderer>()->material()->GetVector("_Tint");
    EXPECT_FLOAT_EQ(tint.w, 8) << "clamped at the end value";
}

TEST_F(CameraTimerTest, MaterialTimerEdgeCases) {
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(engine::Material::Create("Test/Shader"));
    TimerMgr mgr;
    // No change time: the end value at once, not 0 / 0.
    mgr.AddTimer(std::make_shared<MaterialTimer>(0.0f, 0.0f, 0.0f, go, "_Alpha", 2.0f, 5.0f));
    // No object: nothing, one warning.
    auto lost = std::make_shared<MaterialTimer>(0.0f, 1.0f, 1.0f, nullptr, "_Alpha", 0.0f, 1.0f);
    mgr.AddTimer(lost);
    for (int i = 0; i < 6; ++i) mgr.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Alpha"), 5);
    // The count covers both timers: the one with an object logs nothing, and the one without logs
    // once over all its runs.
    EXPECT_EQ(log->CountPart("[MaterialTimer]"), 1u);
    EXPECT_TRUE(mgr.Timers().empty());
}

}  // namespace
}  // namespace krel::test
