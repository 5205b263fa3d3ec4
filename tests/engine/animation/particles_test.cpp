// Particle play states with children, lifetimes and speeds; their renderer's own material; trails.
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/ParticleSystem.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace krel::test {
namespace {

class ParticlesTest : public EngineFixture {
protected:
    ParticleSystem* System(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        auto* p = go->AddComponent<ParticleSystem>();
        // A system added to an active object starts on enable, so it is stopped and cleared to
        // give tests a resting one. The false limits this to the system itself.
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // not played on enable here
        return p;
    }
};

TEST_F(ParticlesTest, PlayAndStopWithChildrenReachInactiveOnesToo) {
    ParticleSystem* root = System("Fx");
    ParticleSystem* child = System("Glow", root->gameObject());
    ParticleSystem* hidden = System("Sparks", child->gameObject());
    // An inactive descendant is still started and stopped by its ancestor's calls, two levels up.
    hidden->gameObject()->SetActive(false);
    root->Play();
    for (ParticleSystem* p : {root, child, hidden}) EXPECT_TRUE(p->isPlaying()) << p->gameObject()->name();
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    for (ParticleSystem* p : {root, child, hidden}) EXPECT_FALSE(p->isPlaying());
    // With false the call stays on this system and leaves the children stopped.
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(root->IsAlive());
    // IsAlive covers the children by default. With the root cleared and one child playing, the
    // plain call is true and IsAlive(false) is false.
    child->Play(false);
    root->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(root->IsAlive()) << "a child still emits";
    EXPECT_FALSE(root->IsAlive(false));
}

TEST_F(ParticlesTest, StopEmittingKeepsParticlesForTheirLifetimeAndClearRemovesThem) {
    ParticleSystem* p = System("Fx");
    p->main().startLifetime = 1;
    p->Play();
    Step(0.25, 2);
    EXPECT_FLOAT_EQ(p->time(), 0.5f);
    // Stop without arguments ends emission but keeps the particles already born, so isPlaying and
    // isEmitting differ from here on.
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->IsAlive());
    EXPECT_TRUE(p->isPlaying()) << "until the last particle is gone";
    // The last particles were born at 0.5 s and live 1 s. Three steps age them to 0.75, so they
    // remain; the fourth reaches 1.0 and removes them.
    Step(0.25, 3);
    EXPECT_TRUE(p->IsAlive());
    Step(0.25);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->isPlaying());

    p->Play();
    p->Stop();
    // Clear removes what Stop left behind, so the system is finished at once, without waiting for
    // a lifetime.
    p->Clear();
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticlesTest, SimulationSpeedPauseAndDurationDriveTime) {
    ParticleSystem* p = System("Fx");
    p->main().duration = 1;
    p->main().loop = false;
    p->main().startLifetime = 0.5f;
    p->Play();
    p->main().simulationSpeed = 0;
    Step(0.25, 4);
    EXPECT_EQ(p->time(), 0.0f) << "speed 0 holds time";
    // At speed 2 a step of 0.25 s moves the system by 0.5 s. Two such steps reach the duration of
    // 1 s, where emission stops.
    p->main().simulationSpeed = 2;
    Step(0.25);
    EXPECT_FLOAT_EQ(p->time(), 0.5f);
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_FALSE(p->isPlaying());
    // Paused, the step passes without effect, and the Play below resumes from 0.5.
    Step(0.25);
    EXPECT_FLOAT_EQ(p->time(), 0.5f);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Step(0.25);
    EXPECT_FALSE(p->isEmitting()) << "a non-looping system stops emitting at its duration";
    EXPECT_TRUE(p->IsAlive());
    // Lifetimes run on simulated time too: this step counts as 0.5 s, the full lifetime of the
    // last particles.
    Step(0.25);
    EXPECT_FALSE(p->IsAlive());

    p->main().loop = true;
    p->main().simulationSpeed = 1;
    p->Play();
    // Five steps make 1.25 s, one lap of the 1 s duration plus 0.25.
    Step(0.25, 5);
    EXPECT_FLOAT_EQ(p->time(), 0.25f) << "a looping system wraps at its duration";
    p->SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log->Count(LogType::Error), 1u);
}

TEST_F(ParticlesTest, PlaysOnEnableAndRestsWhileInactive) {
    GameObject* go = GameObject::Create("Fx");
    // Made inactive first, so that adding the component does not yet enable it and the start falls
    // on SetActive(true).
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(p->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    Step(0.25);
    go->SetActive(false);
    Step(0.25);
    EXPECT_FLOAT_EQ(p->time(), 0.25f);
    go->SetActive(true);
    EXPECT_EQ(p->time(), 0.0f) << "played from the start again";

    auto* quiet = GameObject::Create("Quiet")->AddComponent<ParticleSystem>();
    quiet->main().playOnAwake = false;
    quiet->gameObject()->SetActive(false);
    // This system had already started when it was added, before playOnAwake was cleared. It is
    // stopped while inactive, so the last activation shows the setting alone.
    quiet->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    quiet->gameObject()->SetActive(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(ParticlesTest, RendererIsTheParticleKindAndItsOwnInstanceTakesTheStencil) {
    ParticleSystem* p = System("Fx");
    auto* r = p->gameObject()->AddComponent<ParticleSystemRenderer>();
    auto shared = std::make_shared<Material>();
    shared->SetName("Additive");
    shared->SetFloat("_Stencil", 0);
    r->SetSharedMaterial(shared);
    EXPECT_EQ(r->kind(), RendererKind::Particle);
    // The first access to material() makes an instance for this renderer, and later ones return
    // the same pointer. Writes to it must not reach the shared material, which other renderers may
    // use.
    std::shared_ptr<Material> own = r->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), shared.get());
    own->SetFloat("_Stencil", 4);
    own->SetFloat("_StencilComp", 3);
    EXPECT_EQ(r->material(), own) << "later accesses reuse the instance";
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Stencil"), 4.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Stencil"), 0.0f);
    // A property added to the instance does not appear on the shared material either.
    EXPECT_FALSE(shared->HasProperty("_StencilComp"));
}

TEST_F(ParticlesTest, TrailTimeReadsBackAndClearIsCounted) {
    auto* t = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    // A very large time is kept as given, not clamped.
    t->SetTime(1000000.0f);
    EXPECT_EQ(t->time(), 1000000.0f);
    t->Clear();
    t->Clear();
    EXPECT_EQ(t->clearCount(), 2);
    t->SetTime(std::numeric_limits<float>::quiet_NaN());
    // The refused NaN leaves the earlier value in place.
    EXPECT_EQ(t->time(), 1000000.0f);
    EXPECT_EQ(log->Count(LogType::Error), 1u);
    EXPECT_EQ(t->kind(), RendererKind::Trail);
}

}  // namespace
}  // namespace krel::test
