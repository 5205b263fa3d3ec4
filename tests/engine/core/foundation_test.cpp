// Hostile inputs and scale for the engine core: dead handles, throwing
// handlers, bounded time, precise waits, deep and wide hierarchies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Threads.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Gives each test here the log capture, the frame loop and the Step helper used below.
class FoundationTest : public krel::test::EngineFixture {};

struct Marker : Behaviour {
    int value = 7;
};

TEST_F(FoundationTest, ConvertingADeadRefReadsOnlyItsLivenessBlock) {
    GameObject* go = GameObject::Create("A");
    Ref<Marker> derived(go->AddComponent<Marker>());
    DestroyImmediate(go);  // outside a frame: freed at once
    ASSERT_TRUE(derived.IsNull());
    // Both widening conversions start from a reference whose object is already freed, so they must
    // yield null without touching that memory.
    Ref<Component> base(derived);
    Ref<Object> object = base;
    EXPECT_TRUE(base.IsNull());
    EXPECT_TRUE(object.IsNull());
    // A live one converts to the same object.
    Ref<Marker> live(GameObject::Create("B")->AddComponent<Marker>());
    Ref<Behaviour> asBehaviour(live);
    EXPECT_EQ(asBehaviour.Get(), live.Get());
}

TEST_F(FoundationTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Event<int> e;
    std::vector<int> ran;
    e.Add([&](int v) { ran.push_back(v); });
    e.Add([](int) { throw std::runtime_error("handler two broke"); });
    e.Add([&](int v) { ran.push_back(v * 10); });
    // The handlers on either side of the throwing one record 3 and 3 * 10, which shows that the
    // exception neither leaves Raise nor cuts the round short.
    e.Raise(3);
    EXPECT_EQ(ran, (std::vector<int>{3, 30}));
    EXPECT_EQ(log->Count(LogType::Exception), 1u);
    EXPECT_TRUE(log->HasPart("handler two broke"));
}

TEST_F(FoundationTest, AThrowingSceneEventLeavesTheScenesWhole) {
    Scene* old = SceneManager::CreateScene("Old");
    Scene* next = SceneManager::CreateScene("Next");
    SceneManager::SetActiveScene(old);
    GameObject::Create("InOld");
    int changed = 0;
    // One throwing handler sits on each of the two events that the unload raises. The counter is
    // added after the throwing one, so it moves only if the round goes on past the exception.
    SceneManager::sceneUnloaded().Add([](Scene*) { throw std::runtime_error("unloaded handler"); });
    SceneManager::activeSceneChanged().Add([](Scene*, Scene*) { throw std::runtime_error("changed handler"); });
    SceneManager::activeSceneChanged().Add([&](Scene*, Scene*) { ++changed; });
    EXPECT_TRUE(SceneManager::UnloadSceneImmediate(old));
    // The unloaded scene's object is still readable here; only its loaded state has changed.
    EXPECT_FALSE(old->isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), next);
    EXPECT_EQ(changed, 1);
    // One exception from each throwing handler, so both events were raised exactly once.
    EXPECT_EQ(log->Count(LogType::Exception), 2u);
}

TEST_F(FoundationTest, TimeScaleRefusesNaNAndInfinity) {
    // A value other than the usual 1 makes a refused change distinguishable from a reset to the
    // default.
    Time::SetTimeScale(0.5f);
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        // Cleared on each pass so that the single error counted below belongs to this value.
        log->Clear();
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.5f) << bad;
        EXPECT_EQ(log->Count(LogType::Error), 1u) << bad;
    }
    Step(0.25);  // and the next frame ends
    // The refused values left the scale at 0.5, so a frame of 0.25 s adds 0.125 s of game time.
    EXPECT_EQ(Time::time(), 0.125f);
}

struct FixedCounter : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(FoundationTest, ALongFrameRunsBoundedFixedSteps) {
    // 1/64 is exact in binary, so the step counts below do not depend on accumulated rounding.
    Time::SetFixedDeltaTime(1.0f / 64);
    auto* c = GameObject::Create("C")->AddComponent<FixedCounter>();
    Step(0.0);  // Start
    Step(600.0);
    // Fixed steps draw on at most the maximum delta time, 1/3 s by default, and 64 / 3 = 21.3
    // gives 21 whole steps where 600 s would have asked for 38400.
    EXPECT_EQ(c->steps, 21);
    EXPECT_EQ(Time::deltaTime(), 600.0f);  // not capped itself
    // Refused bounds keep the default.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        Time::SetMaximumDeltaTime(bad);
    // One error for each refused bound: zero, negative, NaN and infinity.
    EXPECT_EQ(log->Count(LogType::Error), 4u);
    EXPECT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    Time::SetMaximumDeltaTime(0.5f);
    c->steps = 0;
    Step(600.0);
    // Half a second at 64 steps per second gives 32. The third of a step left over from the first
    // long frame is too little to add another.
    EXPECT_EQ(c->steps, 32);
}

struct Waiter : Behaviour {
    int resumed = 0;
    float seconds = 0;
    bool realtime = false;
    // The counter moves only after the wait is over, so it tells the frame in which the coroutine
    // resumed.
    Routine Wait() {
        if (realtime) co_await WaitForSecondsRealtime{seconds};
        else co_await WaitForSeconds{seconds};
        ++resumed;
    }
};

// A float wait is not the same number as the double frame times that add up to it. 0.3f is about
// 0.300000012, slightly more than three frames of 0.1, yet the wait must end in the third frame
// and not in the fourth. Scaled and realtime waits are held to the same counts.
TEST_F(FoundationTest, FloatWaitsResumeInTheFirstFrameThatReachesThem) {
    struct Case {
        float seconds;
        double frame;
        int frames;  // frames after the start until it resumes
    };
    for (bool realtime : {false, true}) {
        for (Case k : {Case{0.1f, 0.1, 1}, Case{0.1f, 0.125, 1}, Case{0.1f, 0.5, 1}, Case{0.3f, 0.1, 3},
                       Case{0.7f, 0.1, 7}}) {
            // Starts each case from a fresh loop, so time built up by earlier cases cannot shift
            // the rounding.
            loop().Reset();
            auto* w = GameObject::Create("W")->AddComponent<Waiter>();
            w->seconds = k.seconds;
            w->realtime = realtime;
            Step(k.frame, 3);  // a start that is not at time 0
            w->StartCoroutine(w->Wait());
            int frames = 0;
            // The limit of 20 turns a wait that does not end into a failed comparison instead of a
            // hang.
            while (w->resumed == 0 && frames < 20) {
                Step(k.frame);
                ++frames;
            }
            EXPECT_EQ(frames, k.frames) << k.seconds << " at frames of " << k.frame << (realtime ? " realtime" : "");
        }
    }
}

struct Invoker : Behaviour {
    int calls = 0;
};

TEST_F(FoundationTest, NaNAndNegativeDelaysAreRefusedAndActAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* inv = GameObject::Create("I")->AddComponent<Invoker>();
    // Every ordered comparison with NaN is false, so a due time made from it would not count as
    // reached. The delay has to be replaced when the call is made.
    inv->Invoke("nan", nan, [inv] { ++inv->calls; });
    inv->Invoke("neg", -5.0f, [inv] { ++inv->calls; });
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->seconds = nan;
    w->StartCoroutine(w->Wait());
    Ref<GameObject> doomed(GameObject::Create("D"));
    Destroy(doomed.Get(), nan);
    // Two Invoke calls, one wait and one Destroy. This is checked before any frame runs, so
    // StartCoroutine must already have run the body up to its co_await.
    EXPECT_EQ(log->Count(LogType::Error), 4u);
    Step(0.1);
    EXPECT_EQ(inv->calls, 2);
    EXPECT_EQ(w->resumed, 1);
    EXPECT_FALSE(doomed);
}

// Each object destroys the next one from its own OnDestroy, so the destroy queue grows while it is
// being worked off. The last link has a null next and ends the chain.
struct Chained : Behaviour {
    Ref<GameObject> next;
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override {
        log->push_back(name());
        if (next) Destroy(next.Get());
    }
};

TEST_F(FoundationTest, DestroyInsideOnDestroyHappensInTheSameEndOfFrame) {
    std::vector<std::string> order;
    std::vector<Ref<GameObject>> objects;
    Ref<GameObject> next;
    // Built from o5 down to o1, because each object needs a reference to its successor. After the
    // loop next refers to o1, the head.
    for (int i = 5; i >= 1; --i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        auto* c = go->AddComponent<Chained>();
        c->next = next;
        c->log = &order;
        next = go;
        objects.push_back(next);
    }
    Destroy(next.Get());
    // A single frame has to clear all five, although only o1 was queued when it began.
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"o1", "o2", "o3", "o4", "o5"}));
    for (auto& o : objects) EXPECT_FALSE(o);
}

// A chain this deep can exhaust the stack if a walk over parents or children recurses once per
// level, so each operation here also tests that its walk copes with depth.
TEST_F(FoundationTest, AVeryDeepChainIsQueriedDeactivatedAndDestroyed) {
    constexpr int kDepth = 100000;
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = root;
    for (int i = 1; i < kDepth; ++i) {
        GameObject* go = GameObject::Create("n");
        // False keeps the local values, and every object then sits one unit along x from its
        // parent. The leaf ends at 99999, a whole number that float still holds exactly.
        go->transform()->SetParent(leaf->transform(), false);
        go->transform()->SetLocalPosition({1, 0, 0});
        leaf = go;
    }
    EXPECT_FLOAT_EQ(leaf->transform()->position().x, float(kDepth - 1));
    EXPECT_EQ(leaf->transform()->root(), root->transform());
    EXPECT_TRUE(leaf->transform()->IsChildOf(root->transform()));
    root->transform()->SetLocalPosition({-1, 0, 0});
    EXPECT_FLOAT_EQ(leaf->transform()->position().x, float(kDepth - 2));
    // The count includes the root's own transform, hence kDepth and not one less.
    EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), size_t(kDepth));
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Taken while the leaf is alive, since the raw pointer must not be used once the root's
    // subtree has been freed.
    Ref<GameObject> leafRef(leaf);
    DestroyImmediate(root);
    EXPECT_FALSE(leafRef);
}

// Records the hooks a derived transform kind gets.
struct Watched : Transform {
    // One counter per hook, so the test can tell a change of the world values from a change of the
    // transform's own local ones.
    int world = 0, parent = 0, children = 0, own = 0;
    void OnWorldTransformChanged() override { ++world; }
    void OnTransformParentChanged() override { ++parent; }
    void OnTransformChildrenChanged() override { ++children; }
    void OnTransformChanged() override { ++own; }
};

TEST_F(FoundationTest, WorldValuesFollowAncestorsAndDescendantsHearOfChanges) {
    GameObject* a = GameObject::Create("a");
    // CreateWith makes the object's transform a Watched, which is what allows the static_cast
    // below.
    GameObject* b = GameObject::CreateWith<Watched>("b");
    GameObject* c = GameObject::CreateWith<Watched>("c");
    auto* wb = static_cast<Watched*>(b->transform());
    auto* wc = static_cast<Watched*>(c->transform());
    b->transform()->SetParent(a->transform(), false);
    c->transform()->SetParent(b->transform(), false);
    a->transform()->SetLocalScale({2, 2, 2});
    b->transform()->SetLocalPosition({1, 0, 0});
    c->transform()->SetLocalPosition({0, 1, 0});
    // The root's scale of 2 applies to both offsets: b lands at (2, 0, 0) and c, one unit up in
    // local space, at (2, 2, 0).
    EXPECT_EQ(c->transform()->position(), Vector3(2, 2, 0));
    // Flags are cleared and the counter noted here, so that what follows shows the effect of
    // moving a and nothing from the setup.
    for (auto* t : {a->transform(), b->transform(), c->transform()}) t->SetHasChanged(false);
    int worldBefore = wc->world;

    a->transform()->SetPosition({10, 0, 0});
    EXPECT_TRUE(c->transform()->hasChanged());
    EXPECT_TRUE(b->transform()->hasChanged());
    // Exactly one call, although the change came from two levels up.
    EXPECT_EQ(wc->world, worldBefore + 1);
    EXPECT_EQ(c->transform()->position(), Vector3(12, 2, 0));
    EXPECT_EQ(c->transform()->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), Vector3(12, 2, 0));
    EXPECT_EQ(c->transform()->InverseTransformPoint({12, 2, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(c->transform()->lossyScale(), Vector3(2, 2, 2));
    EXPECT_EQ(wc->own, 1);  // only its own local set

    // A moved ancestor re-parented: every transform of the moved subtree hears of its new parent.
    GameObject* d = GameObject::Create("d");
    d->transform()->SetPosition({0, 100, 0});
    // True keeps world values, so b's local position is recomputed under d and c stays at (12, 2,
    // 0).
    b->transform()->SetParent(d->transform(), true);
    // b was given a parent twice itself. c was given one once and heard of the second change
    // through b; the move of b under a does not count for c, which was not yet its child.
    EXPECT_EQ(wb->parent, 2);
    EXPECT_EQ(wc->parent, 2);
    EXPECT_EQ(c->transform()->position(), Vector3(12, 2, 0));  // world stays
    d->transform()->SetPosition({0, 0, 0});
    // d drops by 100 and takes the subtree along: 2 - 100 = -98.
    EXPECT_EQ(c->transform()->position(), Vector3(12, -98, 0));
    EXPECT_EQ(wb->children, 1);  // c added, nothing else
    b->transform()->SetHasChanged(false);
    EXPECT_FALSE(b->transform()->hasChanged());
    c->transform()->SetLocalPosition({0, 0, 0});  // a child moving does not change its parent
    EXPECT_FALSE(b->transform()->hasChanged());
}

TEST_F(FoundationTest, SiblingAndRootOrderSurvivesRemovalsAndMoves) {
    GameObject* parent = GameObject::Create("p");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 100; ++i) {
        kids.push_back(GameObject::Create("k" + std::to_string(i)));
        kids.back()->transform()->SetParent(parent->transform());
    }
    // Remove every other child (enough to close the holes on the way).
    for (int i = 0; i < 100; i += 2) DestroyImmediate(kids[i]);
    ASSERT_EQ(parent->transform()->childCount(), 50);
    for (int i = 0; i < 50; ++i) {
        // With the even ones gone, child i is kids[2 * i + 1]: child 0 is k1 and child 49 is k99.
        EXPECT_EQ(parent->transform()->GetChild(i)->gameObject(), kids[2 * i + 1]);
        EXPECT_EQ(kids[2 * i + 1]->transform()->GetSiblingIndex(), i);
    }
    kids[99]->transform()->SetAsFirstSibling();
    // After k99 moves to the front the order is k99, k1, k3, k5, k7. The index counts positions
    // after k1 is taken out, so it lands behind k5.
    kids[1]->transform()->SetSiblingIndex(3);
    std::vector<std::string> head;
    for (int i = 0; i < 5; ++i) head.push_back(parent->transform()->GetChild(i)->gameObject()->name());
    EXPECT_EQ(head, (std::vector<std::string>{"k99", "k3", "k5", "k1", "k7"}));
    // Fifty children take indices 0 to 49; both neighbours of that range give null.
    EXPECT_EQ(parent->transform()->GetChild(50), nullptr);
    EXPECT_EQ(parent->transform()->GetChild(-1), nullptr);

    Scene* scene = SceneManager::GetActiveScene();
    std::vector<GameObject*> roots;
    for (int i = 0; i < 80; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
    // Two ways of leaving the root list are mixed: every fourth root becomes a child and its right
    // neighbour is destroyed. The remainders 2 and 3 stay, 40 roots plus parent, which comes first
    // because it was created first.
    for (int i = 0; i < 80; i += 4) roots[i]->transform()->SetParent(parent->transform());
    for (int i = 1; i < 80; i += 4) DestroyImmediate(roots[i]);
    std::vector<GameObject*> expected{parent};
    for (int i = 0; i < 80; ++i)
        if (i % 4 >= 2) expected.push_back(roots[i]);
    EXPECT_EQ(scene->GetRootGameObjects(), expected);
    EXPECT_EQ(scene->rootCount(), int(expected.size()));
    // The order now begins with parent, r2, r3, so r3 has index 2.
    EXPECT_EQ(roots[3]->transform()->GetSiblingIndex(), 2);
    roots[79]->transform()->SetSiblingIndex(0);
    EXPECT_EQ(scene->GetRootGameObjects().front(), roots[79]);
}

TEST_F(FoundationTest, CancellingDelayedCallsTouchesOnlyTheHostsOwn) {
    auto* a = GameObject::Create("A")->AddComponent<Invoker>();
    auto* b = GameObject::Create("B")->AddComponent<Invoker>();
    for (int i = 0; i < 20; ++i) {
        // Ten calls go under each name on a, while b uses only the name that a cancels. A cancel
        // that matched by name without checking the host would show up in b's count.
        a->Invoke(i % 2 ? "odd" : "even", 0.1f, [a] { ++a->calls; });
        b->Invoke("odd", 0.1f, [b] { ++b->calls; });
    }
    a->CancelInvoke("odd");
    EXPECT_TRUE(a->IsInvoking("even"));
    EXPECT_FALSE(a->IsInvoking("odd"));
    EXPECT_TRUE(b->IsInvoking("odd"));
    Step(0.2);
    // Only the ten calls named even are left on a.
    EXPECT_EQ(a->calls, 10);
    EXPECT_EQ(b->calls, 20);
    EXPECT_FALSE(a->IsInvoking());
    a->InvokeRepeating("tick", 0.1f, 0.1f, [a] { ++a->calls; });
    Step(0.1, 3);
    a->CancelInvoke();
    Step(0.1, 3);
    // Three repeats, at 0.1, 0.2 and 0.3 s after the start, raise 10 to 13. The three frames after
    // the cancel add nothing.
    EXPECT_EQ(a->calls, 13);
}

TEST_F(FoundationTest, RetiredClocksAreNotKeptForEver) {
    std::weak_ptr<VirtualClock> first;
    {
        // The inner block drops this shared pointer at its end, so from then on only the clock
        // code can keep the object alive. The weak pointer watches without owning it.
        auto c = std::make_shared<VirtualClock>();
        first = c;
        Clock::SetCurrent(c);
    }
    // Expiry is checked only after 100 more replacements, so keeping a few recent clocks would
    // pass but keeping all of them would not.
    for (int i = 0; i < 100; ++i) Clock::SetCurrent(std::make_shared<VirtualClock>());
    EXPECT_TRUE(first.expired());
}

#ifndef NDEBUG
TEST_F(FoundationTest, MainThreadCallsFailLoudlyFromAnotherThreadInDebugBuilds) {
    GameObject* go = GameObject::Create("Main");  // this thread is the main one
    std::vector<std::string> failures;
    std::thread worker([&] {
        // An exception that leaves a thread's function ends the process, so each call is caught on
        // the worker and turned into text. A call that is let through leaves "ran" in the list
        // instead.
        auto attempt = [&](const std::function<void()>& call) {
            try {
                call();
                failures.push_back("ran");
            } catch (const std::logic_error& e) {
                failures.push_back(e.what());
            }
        };
        attempt([] { GameObject::Create("Worker"); });
        attempt([go] { go->AddComponent<Marker>(); });
        attempt([go] { Destroy(go); });
        attempt([go] { go->transform()->SetParent(nullptr); });
        attempt([] { FrameLoop::Instance().Step(0.1); });
    });
    // Joining comes before the list is read. It has no lock, and only the worker writes to it
    // until then.
    worker.join();
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "GameObject.Create can only be called from the main thread",
                            "GameObject.AddComponent can only be called from the main thread",
                            "Object.Destroy can only be called from the main thread",
                            "Transform.SetParent can only be called from the main thread",
                            "FrameLoop.Step can only be called from the main thread",
                        }));
    // Each refusal is logged as well as thrown, and the checks after this show that the refused
    // calls left no component and no object behind.
    EXPECT_EQ(log->Count(LogType::Error), 5u);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(GameObject::Find("Worker"), nullptr);
}
#endif

}  // namespace
