// The small native helpers that scripts and native code use directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/script/Utility/KrelBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

class NativeHelpersTest : public EngineFixture {};

// A throwing disable listener sits between two good ones, and "disable2" must still be recorded
// after "disable:relay", so one fault is logged and does not cut off the listeners behind it.
TEST_F(NativeHelpersTest, KrelBehaviourRelaysEnableDisableDestroyToEveryListener) {
    auto* go = engine::GameObject::Create("relay");
    auto* relay = go->AddComponent<KrelBehaviour>();
    std::vector<std::string> seen;
    auto enable = relay->AddEnableListener([&](engine::GameObject* o) { seen.push_back("enable:" + o->name()); });
    relay->AddDisableListener([&](engine::GameObject* o) { seen.push_back("disable:" + o->name()); });
    relay->AddDisableListener([&](engine::GameObject*) { throw std::runtime_error("listener fault"); });
    relay->AddDisableListener([&](engine::GameObject*) { seen.push_back("disable2"); });
    relay->AddDestroyListener([&](engine::GameObject* o) { seen.push_back("destroy:" + o->name()); });
    // A null listener is refused with handle 0 and adds nothing to the calls recorded below.
    EXPECT_EQ(relay->AddEnableListener(nullptr), 0u);
    relay->RemoveEnableListener(12345);  // unknown handle: nothing happens

    go->SetActive(false);
    go->SetActive(true);
    relay->RemoveEnableListener(enable);
    go->SetActive(false);
    go->SetActive(true);
    // The object was switched on again just before, so destroying it runs the disable listeners
    // first and then the destroy one. The enable listener is gone by then, which is why
    // "enable:relay" appears once.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(seen, (std::vector<std::string>{"disable:relay", "disable2", "enable:relay", "disable:relay", "disable2",
                                              "disable:relay", "disable2", "destroy:relay"}));
    EXPECT_TRUE(log->HasPart("listener fault"));
}

// The loop never ends by itself, so IsDone() can turn true only when something stops the routine.
// It writes through the pointer, so the counter must outlive it.
engine::Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await engine::WaitForSeconds{0.0f};
    }
}

TEST_F(NativeHelpersTest, KrelBehaviourRoutinesEndWithTheirObject) {
    auto* go = engine::GameObject::Create("host");
    auto* relay = go->AddComponent<KrelBehaviour>();
    int frames = 0;
    engine::RoutineHandle h = relay->StartCoroutine(CountFrames(&frames));
    Step(0.1, 3);
    // Destroy may let the current frame finish, so one more count is tolerated after this reading,
    // where three further steps would otherwise add about three.
    const int counted = frames;
    EXPECT_GE(counted, 3);
    engine::Object::Destroy(go);
    Step(0.1, 3);
    EXPECT_LE(frames, counted + 1);
    EXPECT_TRUE(h.IsDone());
}

}  // namespace
}  // namespace krel::test
