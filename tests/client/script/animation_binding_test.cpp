// What the scripts see of animators, animations, particle systems and trails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BoundLuaFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Renderers.h"

namespace krel::test {
namespace {

using Json = nlohmann::json;

// One actor carries all four components, and each is also a Lua global, so a test can act from a
// script and check the same object from C++.
class AnimationBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        go = engine::GameObject::Create("Actor");
        std::string error;
        // Open is listed first and is the state the layer starts in. Its one transition leads to
        // Default once the bool Stop holds, so a script can cause a state change with a single
        // SetBool.
        auto controller = engine::RuntimeAnimatorController::Parse(Json::parse(R"({
            "parameters": [{"name": "Stop", "type": "bool"}],
            "layers": [{"states": [{"name": "Open", "length": 0.5}, {"name": "Default", "length": 1}],
                        "transitions": [{"from": "Open", "to": "Default", "conditions": [{"parameter": "Stop"}]}]}]})"),
                                                                  error);
        animator = go->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(engine::AssetHandle<engine::RuntimeAnimatorController>(controller));
        auto clip = std::make_shared<engine::AnimationClip>(Json{{"length", 1.0}});
        clip->SetName("Hit");
        animation = go->AddComponent<engine::Animation>();
        // With automatic play off, a playing animation must come from a script call. The NaN test
        // relies on this when it expects a refused CrossFade to leave nothing playing.
        animation->SetPlayAutomatically(false);
        animation->SetClips({engine::AssetHandle<engine::AnimationClip>(clip)});
        particles = go->AddComponent<engine::ParticleSystem>();
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        trail = go->AddComponent<engine::TrailRenderer>();
        lua->Set("animator", animator);
        lua->Set("animation", animation);
        lua->Set("particles", particles);
        lua->Set("trail", trail);
    }
    engine::GameObject* go = nullptr;
    engine::Animator* animator = nullptr;
    engine::Animation* animation = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::TrailRenderer* trail = nullptr;
};

TEST_F(AnimationBindingTest, MembersHaveTheirShapes) {
    for (const char* path : {"KrelEngine.Animator", "KrelEngine.Animation", "KrelEngine.ParticleSystem",
                             "KrelEngine.TrailRenderer", "KrelEngine.ParticleSystemRenderer"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    EXPECT_TRUE(Eval("type(animator.speed) == 'number' and animator.enabled == true"));
    EXPECT_TRUE(Eval("type(particles.isPlaying) == 'boolean'"));
    // pcall gives false only when the read raises, so a field that quietly came back as nil would
    // fail here.
    EXPECT_TRUE(Eval("not pcall(function() return particles.enabled end)")) << "a particle system is played, not enabled";
    EXPECT_TRUE(Eval("type(trail.time) == 'number' and trail.sortingOrder == 0"));
    for (const char* m : {"animator.Play", "animator.GetBool", "animator.SetBool", "animator.GetCurrentAnimatorStateInfo",
                          "animation.Play", "animation.Stop", "animation.IsPlaying", "animation.Rewind",
                          "animation.CrossFade", "particles.Play", "particles.Stop", "trail.Clear"})
        EXPECT_TRUE(Eval(std::string("type(") + m + ") == 'function'")) << m;
}

TEST_F(AnimationBindingTest, ScriptsDriveTheStates) {
    lua->DoString(R"(
        animator.speed = 2
        animator:SetBool("Stop", true)
        animation:Play("Hit")
        particles:Play()
        trail.time = 1000000
        trail:Clear()
    )");
    EXPECT_EQ(animator->speed(), 2.0f);
    EXPECT_TRUE(animator->GetBool("Stop"));
    EXPECT_TRUE(Eval("animator:GetBool('Stop')"));
    // Setting the bool does not change the state by itself: until a step runs, the animator still
    // reports Open.
    EXPECT_TRUE(Eval("animator:GetCurrentAnimatorStateInfo(0):IsName('Open')"));
    // At speed 2 this step is worth 0.25 s, half of Open's 0.5 s, so the transition does not wait
    // for the state to end. Default then reads time 0: the step that enters it does not also
    // advance it.
    Step(0.125);
    EXPECT_TRUE(Eval("animator:GetCurrentAnimatorStateInfo(0):IsName('Default')"));
    EXPECT_TRUE(Eval("not animator:GetCurrentAnimatorStateInfo(0):IsName('Open')"));
    EXPECT_TRUE(Eval("animator:GetCurrentAnimatorStateInfo(0).normalizedTime == 0"));
    EXPECT_TRUE(Eval("animation:IsPlaying('Hit') and particles.isPlaying"));
    EXPECT_TRUE(Eval("trail.time == 1000000"));
    EXPECT_EQ(trail->clearCount(), 1);
    // Stop comes before CrossFade so that Hit playing afterwards is the work of CrossFade and not
    // left over from the earlier Play. The jump to the middle of Open is read back with no step
    // between, so Play takes effect at once.
    lua->DoString(R"(
        animation:Stop()
        animation:CrossFade("Hit", 0.5)
        particles:Stop()
        animator:Play("Open", 0, 0.5)
    )");
    EXPECT_TRUE(animation->IsPlaying("Hit"));
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    lua->DoString("animation:Stop('Hit') animation:Rewind()");
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationBindingTest, NaNFromScriptsIsRefusedWithAnErrorLine) {
    // Each of the four NaN uses must log one error and let the chunk run on. Had the first raised
    // a Lua error, the other three would not be reached and the count would fall short of 4.
    lua->DoString(R"(
        local nan = 0/0
        animator.speed = nan
        animator:Play("Open", 0, nan)
        animation:CrossFade("Hit", nan)
        trail.time = nan
    )");
    // 1 and 5 are the values the components held before the script; the fixture does not set them.
    EXPECT_EQ(animator->speed(), 1.0f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(trail->time(), 5.0f);
    EXPECT_EQ(log->Count(engine::LogType::Error), 4u);
}

}  // namespace
}  // namespace krel::test
