// Templates name their clips and controllers; copies share them; particle fields come along.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/content/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace krel::test {
namespace {

// Each test gets its own temporary directory as the resource root. The directory is a member, so
// it exists before SetUp and is removed only after TearDown has let go of the loaded assets.
class AnimationTemplatesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Templates are read through this reader, so it must be in place before the first prefab
        // is loaded.
        Prototype::InstallAssetReader();
        Resources::SetRoot(dir.str());
    }
    void TearDown() override {
        // Unused assets are unloaded while the resource system still knows them; the reset and the
        // engine's own teardown follow.
        Resources::UnloadUnusedAssetsImmediate();
        Resources::ResetForTests();
        EngineFixture::TearDown();
    }
    TempDir dir{"krel-anim-templates-"};
};

TEST_F(AnimationTemplatesTest, ClipsControllersAndParticleFieldsLoadByReference) {
    dir.Write("Anim/Idle.anim", R"({"length": 2, "wrapMode": "Loop", "legacy": true})");
    dir.Write("Anim/Wave.anim", R"({"length": 0.5})");
    // No defaultState is given, so the animator starts in the first state listed, "Open". The
    // second state's name, "Default", has no special meaning.
    dir.Write("Anim/Door.controller", R"({"parameters": [{"name": "Stop", "type": "bool"}],
        "layers": [{"states": [{"name": "Open", "length": 0.5}, {"name": "Default", "length": 1}],
                    "transitions": [{"from": "Open", "to": "Default", "conditions": [{"parameter": "Stop"}]}]}]})");
    // The transition leads to a state that the layer does not have, which must make the whole
    // controller fail to load rather than lose only that transition.
    dir.Write("Anim/Broken.controller", R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "Gone"}]}]})");
    // Assets are referred to by path without extension, so "Anim/Idle" finds Idle.anim and
    // "Anim/Door" finds Door.controller.
    dir.Write("Fx/Model.prefab", R"({"format": "krel-template", "version": 1, "root": {
        "name": "Model",
        "components": [
          {"type": "Animation", "fields": {"clips": [{"asset": "Anim/Idle"}, {"asset": "Anim/Wave"}], "playAutomatically": true}},
          {"type": "Animator", "fields": {"controller": {"asset": "Anim/Door"}, "speed": 2}},
          {"type": "ParticleSystem", "fields": {"startLifetime": 0.25, "duration": 3, "loop": false, "simulationSpeed": 0.5}},
          {"type": "TrailRenderer", "fields": {"time": 0.75, "emitting": false}}]}})");
    auto* prefab = Resources::Load<GameObject>("Fx/Model");
    ASSERT_NE(prefab, nullptr);
    GameObject* a = Instantiate(prefab);
    // The second object is copied from the live first one, not from the prefab, so the loop below
    // checks both the template path and the copy path with the same values.
    GameObject* b = Instantiate(a);
    for (GameObject* go : {a, b}) {
        auto* anim = go->GetComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_EQ(anim->GetClipCount(), 2);
        AnimationState* idle = anim->GetStateAt(0);
        EXPECT_FLOAT_EQ(idle->length(), 2.0f);
        EXPECT_EQ(idle->effectiveWrapMode(), WrapMode::Loop);
        EXPECT_TRUE(idle->clip()->legacy());
        EXPECT_TRUE(anim->IsPlaying(idle->name())) << "the first clip plays when enabled";
        auto* animator = go->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->speed(), 2.0f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
        auto* ps = go->GetComponent<ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_FLOAT_EQ(ps->main().startLifetime, 0.25f);
        EXPECT_FALSE(ps->main().loop);
        EXPECT_FLOAT_EQ(ps->main().simulationSpeed, 0.5f);
        EXPECT_TRUE(ps->isPlaying());
        auto* trail = go->GetComponent<TrailRenderer>();
        ASSERT_NE(trail, nullptr);
        EXPECT_FLOAT_EQ(trail->time(), 0.75f);
        EXPECT_FALSE(trail->emitting());
    }
    // Equal handles mean that the copy shares the loaded controller instead of parsing or cloning
    // its own.
    EXPECT_EQ(a->GetComponent<Animator>()->runtimeAnimatorController(),
              b->GetComponent<Animator>()->runtimeAnimatorController());
    // Two frames of 0.125 s at speed 2 make 0.5 s, the full length of "Open", hence 1.0. Stop is
    // still unset, so the state is not left.
    Step(0.125, 2);
    EXPECT_FLOAT_EQ(a->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    // A record that cannot be parsed gives a null asset, and the reason goes to the log.
    EXPECT_EQ(Resources::Load<RuntimeAnimatorController>("Anim/Broken"), nullptr);
    EXPECT_TRUE(log->HasPart("unknown state 'Gone'"));
}

}  // namespace
}  // namespace krel::test
