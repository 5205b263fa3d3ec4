// Tweens on the frame loop's clock: easing, safe mode, kill-all.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

class TweenTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Tweens::ResetForTests();
    }
    void TearDown() override {
        engine::Tweens::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }
};

TEST_F(TweenTest, DefaultEaseIsLinearAndCompletionRunsOnce) {
    float value = -1;
    int completed = 0;
    auto t = engine::Tweens::To(0.0f, 10.0f, 1.0f, [&](const float& v) { value = v; });
    t->OnComplete([&] { ++completed; });
    EXPECT_EQ(t->ease(), engine::Ease::Linear);
    Step(0.25);
    EXPECT_NEAR(value, 2.5f, 1e-4);
    Step(0.25, 4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);

    engine::Tweens::SetDefaultEase(engine::Ease::InQuad);
    auto q = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    Step(0.5);
    EXPECT_NEAR(value, 0.25f, 1e-4);
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
    float scaled = 0, unscaled = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { scaled = v; });
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { unscaled = v; })->SetUpdate(true);
    engine::Time::SetTimeScale(0.0f);
    Step(0.5);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
}

TEST_F(TweenTest, TweenOfDestroyedTargetStopsInSafeModeOnly) {
    engine::GameObject* go = engine::GameObject::Create("Target");
    float value = 0;
    auto t = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    t->SetTarget(go);
    Step(0.1);
    engine::Object::DestroyImmediate(go);
    float before = value;
    Step(0.1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(value, before);
    EXPECT_FALSE(t->IsComplete());

    engine::Tweens::SetStopWhenTargetDestroyed(false);
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto u = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    u->SetTarget(other);
    engine::Object::DestroyImmediate(other);
    Step(0.1);
    EXPECT_TRUE(u->IsActive());
}

TEST_F(TweenTest, KillAllStopsWithoutOrWithEndValues) {
    float a = 0, b = 0;
    int completions = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { a = v; })->OnComplete([&] { ++completions; });
    Step(0.5);
    EXPECT_EQ(engine::Tweens::KillAll(false), 1);
    Step(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_EQ(completions, 0);

    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { b = v; })->OnComplete([&] { ++completions; });
    EXPECT_EQ(engine::Tweens::KillAll(true), 1);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine::Tweens::KillAll(), 0);
}

TEST_F(TweenTest, FailingSetterEndsOnlyItsTweenAndLoopResetDropsTweens) {
    float ok = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [](const float&) { throw std::runtime_error("setter failed"); });
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { ok = v; });
    Step(0.5);
    EXPECT_TRUE(log->HasPart("setter failed"));
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);
    EXPECT_NEAR(ok, 0.5f, 1e-4);

    loop().Reset();
    auto fresh = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { ok = v; });
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);
    Step(0.25);
    EXPECT_NEAR(ok, 0.25f, 1e-4);
}

}  // namespace
}  // namespace krel::test
