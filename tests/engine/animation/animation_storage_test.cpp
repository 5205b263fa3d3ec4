// Per-frame values live in shared contiguous storage: state objects, times and parameters must survive other
// components coming and going (storage growing and being packed), including from inside a pass.
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/animation/AnimationEvents.h"

using namespace engine;

namespace krel::test {
namespace {

class Hook : public Behaviour {
public:
    std::function<void()> onEvent;
    void OnHit() {
        if (onEvent) onEvent();
    }
};

class AnimationStorageTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        AnimationEvents::Register<Hook>("OnHit", &Hook::OnHit);
    }
    static AssetHandle<AnimationClip> Loop(const std::string& name, double length = 4.0) {
        return MakeClip(name, {{"length", length}, {"wrapMode", "Loop"}});
    }
    // Animations and animators made and destroyed: their storage is given back and packed away.
    void Churn(int count) {
        std::vector<GameObject*> made;
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Churn");
            Animation* a = go->AddComponent<Animation>();
            a->SetClips({Loop("x"), Loop("y"), Loop("z")});
            a->Play("y");
            go->AddComponent<Animator>()->SetRuntimeAnimatorController(Walker());
            made.push_back(go);
        }
        for (GameObject* go : made) Object::DestroyImmediate(go);
    }
    static AssetHandle<RuntimeAnimatorController> Walker() {
        return MakeController(nlohmann::json::parse(R"({
          "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Speed", "type": "float"}],
          "layers": [{"states": [{"name": "Idle", "length": 1, "loop": true},
                                 {"name": "Walk", "length": 2, "loop": true}],
                      "transitions": [
                        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk"}]},
                        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "false"}]}]},
                     {"states": [{"name": "Arms", "length": 1, "loop": true}]}]})"));
    }
};

TEST_F(AnimationStorageTest, StatesKeepTheirObjectsAndValuesAsOthersComeAndGo) {
    Animation* a = Animated({Loop("a"), Loop("b"), Loop("c")});
    AnimationState* b = a->GetState("b");
    AnimationState* c = a->GetState("c");
    b->SetSpeed(0.5f);
    a->Play("b");
    auto* animator = GameObject::Create("Walker")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(Walker());
    animator->SetBool("Walk", true);
    animator->SetFloat("Speed", 2.5f);

    for (int round = 0; round < 4; ++round) {
        Churn(150);
        Step(0.25, 2);
    }
    // Eight frames of 0.25 s at half speed.
    EXPECT_EQ(a->GetState("b"), b);
    EXPECT_TRUE(b->enabled());
    EXPECT_FLOAT_EQ(b->time(), 1.0f);
    EXPECT_FALSE(c->enabled());
    // Adding and removing states moves the values, not the state objects.
    a->AddClip(Loop("d"), "d");
    a->RemoveClip("a");
    EXPECT_EQ(a->GetState("b"), b);
    EXPECT_EQ(a->GetState("c"), c);
    EXPECT_FLOAT_EQ(b->time(), 1.0f);
    EXPECT_FLOAT_EQ(b->speed(), 0.5f);
    Churn(150);
    Step(0.25);
    EXPECT_FLOAT_EQ(b->time(), 1.125f);
    a->Play("d");
    Step(0.25);
    EXPECT_FALSE(b->enabled());
    EXPECT_FLOAT_EQ(a->GetState("d")->time(), 0.25f);

    // The animator went Idle -> Walk on the first advance; Walk has run for the nine frames since.
    EXPECT_TRUE(animator->GetBool("Walk"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    AnimatorStateInfo walk = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(walk.name, "Walk");
    EXPECT_FLOAT_EQ(walk.normalizedTime, 2.25f / 2);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 2.5f);
}

TEST_F(AnimationStorageTest, AnEventMayGrowTheStorageAndPlayStatesDuringThePass) {
    auto hit = MakeClip("Hit", {{"length", 1.0},
                                {"wrapMode", "Loop"},
                                {"events", {{{"time", 0.5}, {"functionName", "OnHit"}}}}});
    Animation* first = Animated({hit, Loop("idle")}, "First");
    Animation* later = Animated({Loop("run"), Loop("walk")}, "Later");
    later->Play("walk");
    std::vector<Animation*> grown;
    first->gameObject()->AddComponent<Hook>()->onEvent = [&] {
        // Enough new states to move the storage while the pass reads it.
        for (int i = 0; i < 200; ++i) grown.push_back(Animated({Loop("g1"), Loop("g2")}, "Grown"));
        for (Animation* g : grown) g->Play("g2");
        first->Play("idle", PlayMode::StopAll);
        later->AddClip(Loop("jump"), "jump");
        later->GetState("walk")->SetSpeed(2);
    };
    first->Play("Hit");
    Step(0.25, 2);  // the event fires in the second frame
    ASSERT_EQ(grown.size(), 200u);
    // Played from inside the pass: it begins with the next frame.
    EXPECT_FALSE(first->IsPlaying("Hit"));
    EXPECT_FLOAT_EQ(first->GetState("idle")->time(), 0.0f);
    // The later animation went on from the values the event left.
    EXPECT_FLOAT_EQ(later->GetState("walk")->time(), 0.25f + 0.5f);
    EXPECT_EQ(later->GetClipCount(), 3);
    Step(0.25);
    EXPECT_FLOAT_EQ(first->GetState("idle")->time(), 0.25f);
    EXPECT_FLOAT_EQ(later->GetState("walk")->time(), 1.25f);
    for (Animation* g : grown) ASSERT_FLOAT_EQ(g->GetState("g2")->time(), 0.25f);
}

TEST_F(AnimationStorageTest, AnimatorWhoseControllerIsDestroyedOrSwappedMidPass) {
    auto* gone = GameObject::Create("Gone")->AddComponent<Animator>();
    auto controller = Walker();
    gone->SetRuntimeAnimatorController(controller);
    Step(0.25);
    EXPECT_EQ(gone->GetCurrentAnimatorStateInfo(0).name, "Idle");
    Object::DestroyImmediate(controller.Get());
    Step(0.25);
    EXPECT_EQ(gone->GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_EQ(gone->layerCount(), 0);

    // An animator's event gives another animator (later in the pass) a new controller.
    auto* fired = GameObject::Create("Fired")->AddComponent<Animator>();
    fired->SetRuntimeAnimatorController(MakeController(nlohmann::json::parse(R"({"layers": [{"states": [{"name": "Kick",
        "clip": {"length": 1, "wrapMode": "Loop", "events": [{"time": 0.5, "functionName": "OnHit"}]}}]}]})")));
    auto* swapped = GameObject::Create("Swapped")->AddComponent<Animator>();
    swapped->SetRuntimeAnimatorController(Walker());
    fired->gameObject()->AddComponent<Hook>()->onEvent = [&] {
        Churn(50);
        swapped->SetRuntimeAnimatorController(Walker());
        swapped->SetBool("Walk", true);
    };
    Step(0.25, 2);
    // Started over from the new controller's defaults, then advanced in the same pass.
    AnimatorStateInfo info = swapped->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Walk");
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    Step(0.25);
    EXPECT_FLOAT_EQ(swapped->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
}

}  // namespace
}  // namespace krel::test
