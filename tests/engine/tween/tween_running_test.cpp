// Moves and scales that run for many frames: every control still takes hold
// at once, creation order holds among all kinds of tweens, and what runs
// during a write (a transform's hooks) may start, kill, destroy or fail.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

// A transform kind that runs a test's function whenever its own values are set.
struct Hooked : Transform {
    std::function<void()> onChange;
    void OnTransformChanged() override {
        if (!onChange) return;
        // Runs a copy, because the hook may replace `onChange` or destroy this transform, and a
        // std::function must not be destroyed while it is being called.
        auto fn = onChange;
        fn();
    }
};

// Keeps objects, transforms and tweens in three lists with matching indices, so number i means the
// same mover in all of them.
class TweenRunningTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tweens::ResetForTests();
    }
    void TearDown() override {
        Tweens::ResetForTests();
        // The time scale is global, so one left at 0 would freeze scaled tweens in later tests.
        engine::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }
    // `count` transforms at the origin, each moving to x = 10 over 1 s.
    void MakeMoves(int count) {
        for (int i = 0; i < count; ++i) {
            // Created with the Hooked kind, which is what makes the static_cast below valid.
            GameObject* go = GameObject::CreateWith<Hooked>("Mover");
            gos.push_back(go);
            hooked.push_back(static_cast<Hooked*>(go->transform()));
            moves.push_back(Tweens::LocalMove(go->transform(), Vector3(10, 0, 0), 1.0f));
        }
    }
    // Reads through a plain pointer, so object i must still be alive. Tests that destroy a mover
    // do not ask for its position afterwards.
    float X(int i) const { return hooked[i]->localPosition().x; }

    std::vector<GameObject*> gos;
    std::vector<Hooked*> hooked;
    std::vector<std::shared_ptr<Tween>> moves;
};

TEST_F(TweenRunningTest, ARunningMoveTakesEaseTimeUpdateAndKillAtOnce) {
    MakeMoves(1);
    const auto& move = moves[0];
    Step(0.1, 3);
    EXPECT_NEAR(move->Elapsed(), 0.3f, 1e-5);
    EXPECT_NEAR(X(0), 3.0f, 1e-4);

    // The new ease applies to the whole elapsed time, not from the moment of the change. At 0.4 s
    // the value is 10 * 0.4 * 0.4 = 1.6, so the mover jumps back from 3.
    move->SetEase(Ease::InQuad);
    Step(0.1);
    EXPECT_NEAR(X(0), 10 * 0.16f, 1e-4);
    Step(0.1);
    EXPECT_NEAR(X(0), 10 * 0.25f, 1e-4);

    // Scaled time stops it; unscaled time, set while it runs, moves it on.
    engine::Time::SetTimeScale(0.0f);
    Step(0.1, 2);
    EXPECT_NEAR(X(0), 10 * 0.25f, 1e-4);
    EXPECT_NEAR(move->Elapsed(), 0.5f, 1e-5);
    move->SetUpdate(true);
    Step(0.1);
    EXPECT_NEAR(X(0), 10 * 0.36f, 1e-4);
    engine::Time::SetTimeScale(1.0f);

    std::vector<float> seen;
    // The callback runs after the frame's write: at 0.7 s it already sees 10 * 0.49.
    move->OnUpdate([&] { seen.push_back(X(0)); });
    Step(0.1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 10 * 0.49f, 1e-4);

    // Kill without an argument leaves the value and the elapsed time where they are, and the
    // update callback is not called again.
    move->Kill();
    Step(0.1, 2);
    EXPECT_FALSE(move->IsPlaying());
    EXPECT_NEAR(X(0), 10 * 0.49f, 1e-4);
    EXPECT_NEAR(move->Elapsed(), 0.7f, 1e-5);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TweenRunningTest, ARunningMoveEndsOnItsValueWithOneCompletion) {
    MakeMoves(1);
    int completions = 0;
    moves[0]->OnComplete([&] { ++completions; });
    for (int frame = 1; frame < 10; ++frame) {
        Step(0.1);
        ASSERT_TRUE(moves[0]->IsPlaying()) << "frame " << frame;
    }
    // 0.1 has no exact binary form, so ten steps need not add up to exactly 1, yet the tenth frame
    // must finish the move. The position is compared exactly because the end value itself has to
    // be written.
    Step(0.1);
    EXPECT_FALSE(moves[0]->IsActive());
    EXPECT_EQ(hooked[0]->localPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

// The later-created tween writes last, whichever kinds the two are.
TEST_F(TweenRunningTest, CreationOrderHoldsBetweenMovesAndOtherTweensOnOneValue) {
    auto* t = GameObject::Create("Card")->transform();
    // Writes the whole vector, so whichever tween writes last decides all three axes, not just the
    // one it changes.
    auto set = [t](const Vector3& v) { t->SetLocalPosition(v); };

    Tweens::LocalMove(t, Vector3(10, 0, 0), 1.0f);
    Tweens::To(Vector3(0, 0, 0), Vector3(0, 10, 0), 1.0f, set);
    Step(0.1, 5);
    EXPECT_NEAR(t->localPosition().x, 0.0f, 1e-4);
    EXPECT_NEAR(t->localPosition().y, 5.0f, 1e-4);

    Tweens::KillAll();
    t->SetLocalPosition(Vector3(0, 0, 0));
    Tweens::To(Vector3(0, 0, 0), Vector3(0, 10, 0), 1.0f, set);
    // Starts where the earlier tween has put the value in its first frame: (0, 1, 0).
    Tweens::LocalMove(t, Vector3(10, 0, 0), 1.0f);
    Step(0.1, 5);
    // Halfway from (0, 1, 0) to (10, 0, 0) is (5, 0.5, 0). A start value read at creation would
    // have been the origin and would leave y at 0.
    EXPECT_NEAR(t->localPosition().x, 5.0f, 1e-4);
    EXPECT_NEAR(t->localPosition().y, 0.5f, 1e-4);
}

TEST_F(TweenRunningTest, DestroyingTheTargetOfARunningMove) {
    for (bool safeMode : {true, false}) {
        SCOPED_TRACE(safeMode ? "safe mode" : "no safe mode");
        Tweens::ResetForTests();
        Tweens::SetStopWhenTargetDestroyed(safeMode);
        // Emptied so that indices start at 0 again for this round's movers.
        gos.clear(), hooked.clear(), moves.clear();
        MakeMoves(2);
        int completions = 0;
        moves[0]->OnComplete([&] { ++completions; });
        Step(0.1, 3);
        engine::Object::DestroyImmediate(gos[0]);
        Step(0.1);
        EXPECT_NEAR(X(1), 4.0f, 1e-4);
        EXPECT_EQ(moves[0]->Target(), nullptr);
        // In safe mode the next tick ends the tween, without a completion. Otherwise it runs out
        // its time with no target and completes once.
        if (safeMode) {
            EXPECT_FALSE(moves[0]->IsActive());
            EXPECT_EQ(Tweens::TotalPlaying(), 1);
        }
        // Brings the total to eleven frames, one more than the move needs.
        Step(0.1, 7);
        EXPECT_FALSE(moves[0]->IsActive());
        EXPECT_EQ(completions, safeMode ? 0 : 1);
        EXPECT_EQ(hooked[1]->localPosition(), Vector3(10, 0, 0));
    }
}

// Killed moves leave the list; the others keep their own time and controls.
TEST_F(TweenRunningTest, MovesLeftAfterOthersEndKeepTheirTimeAndControls) {
    MakeMoves(5);
    Step(0.1, 2);
    // Removes the first and a middle entry. If the remaining ones were mixed up while closing the
    // gaps, their times or controls would end up on the wrong mover.
    moves[0]->Kill();
    moves[2]->Kill();
    Step(0.1, 2);
    for (int i : {1, 3, 4}) {
        EXPECT_NEAR(X(i), 4.0f, 1e-4) << i;
        EXPECT_NEAR(moves[i]->Elapsed(), 0.4f, 1e-5) << i;
    }
    EXPECT_NEAR(X(0), 2.0f, 1e-4);
    EXPECT_NEAR(X(2), 2.0f, 1e-4);

    // Set after the removals, it must reach mover 3 alone: at 0.5 s that one is at 10 * 0.25 while
    // movers 1 and 4 are at 5.
    moves[3]->SetEase(Ease::InQuad);
    Step(0.1);
    EXPECT_NEAR(X(1), 5.0f, 1e-4);
    EXPECT_NEAR(X(3), 10 * 0.25f, 1e-4);
    EXPECT_NEAR(X(4), 5.0f, 1e-4);

    // Kills by target, not through the tween, and answers how many tweens it ended. Mover 4 stays
    // at 5, and movers 1 and 3 are left playing.
    EXPECT_EQ(Tweens::Kill(hooked[4]), 1);
    Step(0.1);
    EXPECT_NEAR(X(1), 6.0f, 1e-4);
    EXPECT_NEAR(X(3), 10 * 0.36f, 1e-4);
    EXPECT_NEAR(X(4), 5.0f, 1e-4);
    EXPECT_EQ(Tweens::TotalPlaying(), 2);
}

TEST_F(TweenRunningTest, ARunningMoveAppendedToAChainGoesOnFromItsTime) {
    MakeMoves(1);
    Step(0.1, 3);
    auto chain = Tweens::Chain();
    // The move changes from running by itself to running inside the chain. It keeps its 0.3 s, so
    // the next step takes it to 4, and the total stays at 1 because the move is no longer counted
    // separately.
    chain->Append(moves[0]);
    EXPECT_NEAR(moves[0]->Elapsed(), 0.3f, 1e-5);
    Step(0.1);
    EXPECT_NEAR(X(0), 4.0f, 1e-4);
    EXPECT_EQ(Tweens::TotalPlaying(), 1);
}

// What a write's hook does to the tick that made the write.
TEST_F(TweenRunningTest, AWriteHookMayStartKillDestroyOrDropTweens) {
    // Each action is taken from inside the first mover's write, while the tick still has the other
    // two movers to visit.
    enum class Act { Start, KillNext, DestroyNext, KillAll, Reset };
    for (Act act : {Act::Start, Act::KillNext, Act::DestroyNext, Act::KillAll, Act::Reset}) {
        SCOPED_TRACE(int(act));
        Tweens::ResetForTests();
        gos.clear(), hooked.clear(), moves.clear();
        MakeMoves(3);
        Step(0.1, 2);
        std::vector<Transform*> extras;
        bool fired = false;
        hooked[0]->onChange = [&] {
            // The hook acts once. Later steps write this transform again and would otherwise
            // repeat the action.
            if (fired) return;
            fired = true;
            switch (act) {
                case Act::Start:
                    // Enough new tweens to move the registry's storage.
                    for (int k = 0; k < 200; ++k) {
                        extras.push_back(GameObject::Create("Extra")->transform());
                        Tweens::LocalMove(extras.back(), Vector3(0, 5, 0), 1.0f);
                    }
                    break;
                case Act::KillNext: Tweens::Kill(hooked[1]); break;
                case Act::DestroyNext: engine::Object::DestroyImmediate(gos[1]); break;
                case Act::KillAll: Tweens::KillAll(); break;
                case Act::Reset: Tweens::ResetForTests(); break;
            }
        };
        Step(0.1);
        EXPECT_TRUE(fired);
        // Holds for all five actions, since the value is set before the hook runs.
        EXPECT_NEAR(X(0), 3.0f, 1e-4);
        switch (act) {
            case Act::Start:
                EXPECT_NEAR(X(1), 3.0f, 1e-4);
                EXPECT_NEAR(X(2), 3.0f, 1e-4);
                // The three movers and the 200 new tweens.
                EXPECT_EQ(Tweens::TotalPlaying(), 203);
                Step(0.1);
                EXPECT_NEAR(X(2), 4.0f, 1e-4);
                // Two steps have passed since the hook's frame began, but y is 5 * 0.1. A tween
                // started during a tick first advances in the next one.
                for (Transform* e : extras) ASSERT_NEAR(e->localPosition().y, 0.5f, 1e-4);
                break;
            case Act::KillNext:
                EXPECT_FALSE(moves[1]->IsActive());
                // Mover 1 comes after mover 0 in the tick, so a kill from the hook takes effect
                // before its write: it stays at 2 while mover 2 goes on to 3.
                EXPECT_NEAR(X(1), 2.0f, 1e-4);
                EXPECT_NEAR(X(2), 3.0f, 1e-4);
                break;
            case Act::DestroyNext:
                // The position of mover 1 is not read here, because its transform has been
                // destroyed.
                EXPECT_FALSE(moves[1]->IsActive());
                EXPECT_NEAR(X(2), 3.0f, 1e-4);
                EXPECT_EQ(Tweens::TotalPlaying(), 2);
                break;
            case Act::KillAll:
            case Act::Reset:
                // The rest of the tick must notice that its tweens are gone: movers 1 and 2 keep
                // the 2 from the frame before, and another step changes nothing.
                EXPECT_EQ(Tweens::TotalPlaying(), 0);
                EXPECT_NEAR(X(1), 2.0f, 1e-4);
                EXPECT_NEAR(X(2), 2.0f, 1e-4);
                Step(0.1);
                EXPECT_NEAR(X(2), 2.0f, 1e-4);
                break;
        }
    }
}

TEST_F(TweenRunningTest, AFailingWriteEndsItsOwnMoveOnly) {
    MakeMoves(3);
    Step(0.1, 2);
    // The exception leaves through the transform's change hook, in the middle of the tick. It has
    // to be caught and logged there, or mover 2, which comes later, would miss its step.
    hooked[1]->onChange = [] { throw std::runtime_error("hook failed"); };
    Step(0.1);
    EXPECT_TRUE(log->HasPart("hook failed"));
    EXPECT_FALSE(moves[1]->IsActive());
    EXPECT_TRUE(moves[0]->IsActive());
    EXPECT_TRUE(moves[2]->IsActive());
    EXPECT_EQ(Tweens::TotalPlaying(), 2);
    // Another frame shows that the two remaining moves lost no time to the failure: four steps of
    // 0.1 s put them at 4.
    Step(0.1);
    EXPECT_NEAR(X(0), 4.0f, 1e-4);
    EXPECT_NEAR(X(2), 4.0f, 1e-4);
}

}  // namespace
}  // namespace krel::test
