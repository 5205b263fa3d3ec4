// Chains: tweens, pauses and callbacks on one timeline, one tween for the registry.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace krel::test {
namespace {

using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

// Supplies an image to fade and an object to move, and records callbacks together with the frame
// they ran in. Tweens are reset before and after a test so that none runs on into the next.
class TweenChainTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Tweens::ResetForTests();
        canvas = MakeCanvas("Canvas");
        img = MakeImage("Image", canvas->gameObject(), Vector2(0, 0), Vector2(10, 10));
        mover = engine::GameObject::Create("Mover");
    }
    // Tweens go before the base fixture takes the scene down, since their callbacks capture this
    // fixture and their targets live in that scene.
    void TearDown() override {
        Tweens::ResetForTests();
        UiFixture::TearDown();
    }
    // Move 0.2 s, a fade joined to it, an interval of 0.1 s and a callback.
    std::shared_ptr<engine::TweenChain> MakeChain() {
        // On the timeline the move and the fade share 0 to 0.2 s, the interval fills 0.2 to 0.3 s,
        // and the callback sits at 0.3 s. Callers may drop the returned pointer: the chain keeps
        // running without it.
        auto chain = Tweens::Chain();
        chain->Append(Tweens::LocalMove(mover->transform(), Vector3(10, 0, 0), 0.2f))
            .Join(Tweens::Fade(img, 0.0f, 0.2f))
            .AppendInterval(0.1f)
            .AppendCallback([this] { events.push_back("callback@" + std::to_string(frames)); });
        chain->OnComplete([this] { events.push_back("complete@" + std::to_string(frames)); });
        return chain;
    }
    void Run(double dt, int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so an event carries the 1-based number of the frame that
            // ran it.
            ++frames;
            Step(dt);
        }
    }
    engine::Canvas* canvas = nullptr;
    engine::Image* img = nullptr;
    engine::GameObject* mover = nullptr;
    std::vector<std::string> events;
    int frames = 0;
};

TEST_F(TweenChainTest, JoinedTweensRunTogetherThenTheIntervalThenTheCallback) {
    auto chain = MakeChain();
    EXPECT_EQ(Tweens::TotalPlaying(), 1) << "the members run only inside the chain";
    // Joined tweens overlap and count once: 0.2 + 0.1, not 0.2 + 0.2 + 0.1.
    EXPECT_FLOAT_EQ(chain->Length(), 0.3f);
    Run(0.1, 1);
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(5, 0, 0));
    EXPECT_NEAR(img->color().a, 0.5f, 1e-5);
    Run(0.1, 1);
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(img->color().a, 0.0f);
    EXPECT_TRUE(events.empty());
    Run(0.1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@3", "complete@3"}));
    EXPECT_EQ(Tweens::TotalPlaying(), 0);

    // At 1/60 s frames the callback comes on the 18th frame.
    events.clear();
    frames = 0;
    // The mover and the image are already at their end values, so this run is about timing alone.
    // 0.3 s at 60 frames a second is 18 frames, and rounding in the summed steps must not push the
    // callback to the 19th.
    MakeChain();
    Run(1.0 / 60, 30);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@18", "complete@18"}));
}

TEST_F(TweenChainTest, AppendedTweensRunInTurnAndAChainCountsOnce) {
    float value = 0;
    auto set = [&](const float& v) { value = v; };
    auto chain = Tweens::Chain();
    auto first = Tweens::To(0.0f, 1.0f, 0.5f, set);
    // SetDelay returns a reference, and shared_from_this turns it back into the shared pointer
    // that Append takes. The first tween fills 0 to 0.5 s, the delay lasts until 0.75 s, and the
    // second runs from there to 1.25 s.
    chain->Append(first).Append(Tweens::To(1.0f, 3.0f, 0.5f, set)->SetDelay(0.25f).shared_from_this());
    EXPECT_TRUE(first->IsPlaying());
    Step(0.25);
    EXPECT_NEAR(value, 0.5f, 1e-5);
    Step(0.5);
    EXPECT_FLOAT_EQ(value, 1.0f) << "the second waits out its delay after the first";
    Step(0.25);
    // At 1.0 s the second tween is halfway from 1 to 3.
    EXPECT_NEAR(value, 2.0f, 1e-5);
    EXPECT_EQ(Tweens::TotalPlaying(), 1);
    EXPECT_EQ(Tweens::KillAll(false), 1);
    EXPECT_FALSE(first->IsPlaying());
    Step(0.5);
    EXPECT_NEAR(value, 2.0f, 1e-5);
}

TEST_F(TweenChainTest, KillingAMembersTargetOrDestroyingItStopsTheWholeChain) {
    MakeChain();
    Run(0.1, 1);
    EXPECT_EQ(Tweens::Kill(img), 1) << "the chain, once";
    Run(0.1, 5);
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(5, 0, 0));
    EXPECT_TRUE(events.empty());

    MakeChain();
    Run(0.1, 1);
    // The fade still has a living target, yet losing the mover ends it along with the rest of the
    // chain.
    engine::Object::DestroyImmediate(mover);
    Run(0.1, 5);
    EXPECT_TRUE(events.empty()) << "no callback and no completion";
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

TEST_F(TweenChainTest, KillWithCompletionRunsWhatIsLeftInOrder) {
    auto chain = MakeChain();
    Run(0.1, 1);
    // The end values, the callback and the completion all happen inside this call, so both events
    // carry frame 1. The second Kill finds an ended chain and must not repeat them.
    chain->Kill(true);
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(img->color().a, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@1", "complete@1"}));
    chain->Kill(true);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenChainTest, CallbacksMayKillOrGrowTheChain) {
    auto chain = Tweens::Chain();
    int calls = 0;
    chain->AppendCallback([&] {
        ++calls;
        // The chain grows while one of its own callbacks is running. The new callback takes no
        // time, so it still belongs to this step.
        chain->AppendCallback([&] { ++calls; });
    });
    Step(0.1);
    EXPECT_EQ(calls, 2) << "appended during the run, at the same time";
    EXPECT_FALSE(chain->IsPlaying());

    auto killer = Tweens::Chain();
    // After KillAll from inside the chain, neither the next callback nor the completion may run,
    // so the count stays at 2.
    killer->AppendCallback([&] { Tweens::KillAll(); }).AppendCallback([&] { ++calls; });
    killer->OnComplete([&] { ++calls; });
    Step(0.1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

TEST_F(TweenChainTest, RefusedMembers) {
    auto a = Tweens::Chain();
    auto b = Tweens::Chain();
    auto t = Tweens::LocalMove(mover->transform(), Vector3(1, 0, 0), 0.1f);
    a->Append(t);
    // Four refusals: `t` already belongs to `a`, the delayed call has no function, a chain cannot
    // hold itself, and the last is null. Append still returns the chain after refusing, so the
    // calls can go on, and no length is added.
    b->Append(t).Append(Tweens::DelayedCall(0.1f, nullptr)).Append(b).Append(nullptr);
    EXPECT_EQ(log->CountPart("TweenChain.Append: the tween is missing, has ended or is in a chain already"), 4u);
    EXPECT_FLOAT_EQ(b->Length(), 0.0f);
    // A NaN taken as it is would spread into the length, so it counts as 0 and `a` keeps the 0.1 s
    // of its one member.
    a->AppendInterval(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "TweenChain interval: the delay must not be negative or NaN; it counts as 0"));
    EXPECT_FLOAT_EQ(a->Length(), 0.1f);
}

}  // namespace
}  // namespace krel::test
