/*
 * Checks waits that hold the spinner open under a numeric key until they are closed or run out of
 * time. Creating a wait adds one to the spinner's count for its type, and closing it or reaching
 * its limit takes that one back. With a callback, a scene object named after the key carries the
 * timer; without one there is no object and no limit. The last test drives the delay component
 * alone, without the spinner.
 */
#include <gtest/gtest.h>

#include "OverlayBundleFixture.h"
#include "client/ui/Other/WaitOperationDelay.h"
#include "engine/core/Scene.h"

using namespace overlaytest;

class WaitOperationTest : public OverlayBundleFixture {};

TEST_F(WaitOperationTest, WaitWithoutTimeOutHoldsTheSpinner) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    const int key = WaitOperation::CreateWaitOperation("login", FloatType::NORMALWAITTING, 2.0f, nullptr);
    // Keys start at 1 again in the next test too, which is why the object names can be written
    // out.
    EXPECT_EQ(key, 1);
    EXPECT_EQ(s->normal_count, 1);
    EXPECT_TRUE(s->IsShowing());
    EXPECT_EQ(engine::GameObject::Find("WaitOperation|1"), nullptr) << "no time-out, no object";
    // Well past the 2 s passed above, which has no effect while the callback is null.
    Advance(5.0);
    EXPECT_TRUE(s->IsShowing()) << "no limit without a callback";
    WaitOperation::CloseWaitOperation(key);
    EXPECT_EQ(s->normal_count, 0);
    EXPECT_FALSE(s->IsShowing());
    EXPECT_TRUE(WaitOperation::WaitWaitOperationDic().empty());
    // The entry is already gone, so a second close ends in a warning.
    WaitOperation::CloseWaitOperation(key);
    EXPECT_TRUE(Log().Has(engine::LogType::Warning, "【WaitOperation】 CloseWaitOperation 未找到"));
}

TEST_F(WaitOperationTest, TimeOutCallsBackOnceAndClosesButStaysListed) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    int timedOut = 0;
    const int key = WaitOperation::CreateWaitOperation("shop", FloatType::NETCONNECTING, 2.0f, [&] { ++timedOut; });
    EXPECT_EQ(key, 1);
    EXPECT_TRUE(Log().Has(engine::LogType::Warning,
                         "【WaitOperation】 创建等待超时回调 Key : 1 , Opkey : shop , waitType : NETCONNECTING"));
    engine::GameObject* holder = engine::GameObject::Find("WaitOperation|1");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(s->reconnect_count, 1);
    // 1.9 s is just short of the 2 s limit; the next 0.2 s brings it to 2.1 s.
    Advance(1.9);
    EXPECT_EQ(timedOut, 0);
    Advance(0.2);
    EXPECT_EQ(timedOut, 1);
    EXPECT_TRUE(Log().Has(engine::LogType::Warning,
                         "【WaitOperation】 执行超时操作回调  Key : 1 , Opkey : shop , waitType : NETCONNECTING"));
    EXPECT_EQ(s->reconnect_count, 0);
    EXPECT_FALSE(s->IsShowing());
    // The timer's object is looked up a frame later, once its removal has taken effect.
    Step();
    EXPECT_EQ(engine::GameObject::Find("WaitOperation|1"), nullptr);
    EXPECT_EQ(WaitOperation::WaitWaitOperationDic().count(key), 1u) << "listed until the scripts close it";
    Advance(5.0);
    EXPECT_EQ(timedOut, 1);
    // The time-out already gave the spinner's count back, so this close removes the entry without
    // a second hide. It must still find the key, hence no warning.
    WaitOperation::CloseWaitOperation(key);
    EXPECT_TRUE(WaitOperation::WaitWaitOperationDic().empty());
    EXPECT_FALSE(Log().HasPart("CloseWaitOperation 未找到"));
    EXPECT_EQ(s->reconnect_count, 0) << "not hidden twice";
}

TEST_F(WaitOperationTest, ClosedBeforeTheLimitNeverCallsBack) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    int timedOut = 0;
    const int a = WaitOperation::CreateWaitOperation("a", FloatType::NORMALWAITTING, 1.0f, [&] { ++timedOut; });
    const int b = WaitOperation::CreateWaitOperation("b", FloatType::NORMALWAITTING, 1.0f, nullptr);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(s->normal_count, 2);
    Advance(0.5);
    WaitOperation::CloseWaitOperation(a);
    // 2.5 s in all, far beyond the 1 s limit of the closed wait.
    Advance(2.0);
    EXPECT_EQ(timedOut, 0);
    EXPECT_EQ(engine::GameObject::Find("WaitOperation|1"), nullptr);
    // Of the two waits only b is left. It has no callback, so its own 1 s limit does not end it.
    EXPECT_EQ(s->normal_count, 1);
    EXPECT_TRUE(s->IsShowing());
}

TEST_F(WaitOperationTest, FailingTimeOutStillClosesTheWait) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    // The callback throws, yet the spinner's count must still be released, or the spinner would
    // stay up with nobody to close it.
    WaitOperation::CreateWaitOperation("x", FloatType::NORMALWAITTING, 1.0f, [] { throw std::runtime_error("script failed"); });
    Advance(1.2);
    EXPECT_EQ(s->normal_count, 0);
    EXPECT_FALSE(s->IsShowing());
    EXPECT_TRUE(Log().HasPart("script failed")) << "the failure is passed on and logged by the loop";
}

TEST(WaitOperationDelayTest, StartsOnlyOnce) {
    // A plain TEST has no fixture, so the shared frame loop is reset here and again at the end.
    engine::FrameLoop::Instance().Reset();
    engine::ScopedVirtualClock clock;
    auto* d = engine::GameObject::Create("delay")->AddComponent<WaitOperationDelay>();
    int first = 0, second = 0;
    d->StartDelayFunc(1.0f, [&] { ++first; });
    // Its 0.1 s would run out long before the first delay, so an accepted second start would show
    // in the count.
    d->StartDelayFunc(0.1f, [&] { ++second; });  // refused: one already started
    // Twelve frames of 0.1 s make 1.2 s, past the 1 s delay.
    engine::FrameLoop::Instance().StepFrames(12, 0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(d->delayFunc, nullptr);
    d->Destroy();
    EXPECT_EQ(d->count, 0);
    d->StartDelayFunc(0.5f, [&] { ++second; });
    d->StopDelayFunc(false);
    // One second of frames is twice the 0.5 s delay, so a timer still running would have fired.
    engine::FrameLoop::Instance().StepFrames(10, 0.1);
    EXPECT_EQ(second, 0);
    engine::FrameLoop::Instance().Reset();
}
