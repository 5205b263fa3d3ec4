// Waits whose condition owns what it reads, awaited the way the code base
// does it: named first, so that the awaiter has one owner (a temporary
// awaiter with an owning callable is destroyed twice by the compiler we use).
// Under the sanitizers a second destruction or a leak fails this test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

struct Flag {
    bool set = false;
};

// A routine that takes an owning callable, as the game manager's reset does.
Routine CallThenWait(std::function<void()> onStep, std::shared_ptr<Flag> flag) {
    onStep();
    WaitUntil until{[flag] { return flag->set; }};
    co_await until;
}

Routine Waiter(std::shared_ptr<Flag> flag, int* stage) {
    WaitUntil until{[flag] { return flag->set; }};
    co_await until;
    *stage = 1;
    WaitWhile still{[flag] { return flag->set; }};
    co_await still;
    *stage = 2;
    auto calls = std::make_shared<int>(0);
    std::function<void()> onStep = [calls] { ++*calls; };
    Routine nested = CallThenWait(std::move(onStep), flag);
    co_await nested;
    *stage = 3 + *calls;
}

class OwningWaitTest : public krel::test::EngineFixture {};

TEST_F(OwningWaitTest, NamedWaitsReleaseWhatTheirConditionsOwnExactlyOnce) {
    Host* h = GameObject::Create("Host")->AddComponent<Host>();
    auto flag = std::make_shared<Flag>();
    int stage = 0;
    h->StartCoroutine(Waiter(flag, &stage));
    Step();
    EXPECT_EQ(stage, 0);
    EXPECT_GT(flag.use_count(), 1);
    flag->set = true;
    Step();
    EXPECT_EQ(stage, 1);
    flag->set = false;
    Step();
    Step();
    EXPECT_EQ(stage, 2) << "the nested routine waits for the flag again";
    flag->set = true;
    Step();
    Step();
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(flag.use_count(), 1) << "every copy the waits held is gone";
}

TEST_F(OwningWaitTest, StoppedRoutineReleasesItsNamedWait) {
    Host* h = GameObject::Create("Host")->AddComponent<Host>();
    auto flag = std::make_shared<Flag>();
    int stage = 0;
    RoutineHandle r = h->StartCoroutine(Waiter(flag, &stage));
    Step();
    EXPECT_GT(flag.use_count(), 1);
    r.Stop();
    Step();
    EXPECT_EQ(flag.use_count(), 1);
    EXPECT_EQ(stage, 0);
}

}  // namespace
