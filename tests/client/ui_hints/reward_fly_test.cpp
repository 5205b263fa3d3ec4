/*
 * Loads a reward panel from a JSON template, plays the icon's EffectPlayer and checks positions
 * and active children after frames of 0.1 s. A play goes through hold, flight and highlight, each
 * with its own child object, and the scheduler on the highlight child ends it. Make has to run
 * before the shared pointers are used, since it builds a new panel and sets them. The later cases
 * break a play off by disabling or destroying and check that no leftover step moves the icon.
 */
#include <string>
#include <vector>

#include "HintsFixture.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A reward panel: the icon with its three effects, its picture and an
// animator, and the control and target objects of its curve.
std::string RewardTemplate(float iconX) {
    // References go by id: 20, 30 and 40 are game objects, while 51 and 61 are the transforms of
    // Control and Target, not the objects 50 and 60. The raw string is cut in the middle to insert
    // iconX.
    return R"({"format": "krel-template", "version": 1, "root": {
      "id": 1, "name": "RewardPanel", "transform": {"type": "Transform", "id": 2},
      "children": [
        {"id": 10, "name": "Icon", "transform": {"type": "Transform", "id": 11, "position": [)" +
           std::to_string(iconX) + R"(, 0, 0]},
         "components": [
           {"type": "EffectPlayer", "id": 12, "fields": {"holdEffect": {"ref": 20}, "moveEffect": {"ref": 30},
             "highlightEffect": {"ref": 40}, "intervalTrans": {"ref": 51}, "toTrans": {"ref": 61}}},
           {"type": "Animator", "id": 13}],
         "children": [
           {"id": 14, "name": "Image_Icon", "transform": {"type": "Transform", "id": 15}},
           {"id": 20, "name": "Hold", "transform": {"type": "Transform", "id": 21}},
           {"id": 30, "name": "Move", "transform": {"type": "Transform", "id": 31}},
           {"id": 40, "name": "Highlight", "transform": {"type": "Transform", "id": 41},
            "components": [{"type": "DelayTimeRemove", "id": 42}]}]},
        {"id": 50, "name": "Control", "transform": {"type": "Transform", "id": 51, "position": [100, 100, 0]}},
        {"id": 60, "name": "Target", "transform": {"type": "Transform", "id": 61, "position": [300, 100, 0]}}]}})";
}

class RewardFlyTest : public hints::HintsFixture {
protected:
    void Make(float iconX = 100) {
        prototype = engine::Prototype::Load(RewardTemplate(iconX));
        ASSERT_TRUE(prototype);
        // The prototype member keeps the template alive, since Instantiate is handed only a raw
        // pointer.
        panel = engine::Instantiate(prototype.get());
        icon = panel->transform()->Find("Icon")->gameObject();
        player = icon->GetComponent<EffectPlayer>();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->holdEffect && player->moveEffect && player->highlightEffect && player->toTrans);
    }
    GameObject* Child(const char* name) { return icon->transform()->Find(name)->gameObject(); }
    Vector3 Pos() { return icon->transform()->position(); }
    // The limit applies to the squared distance, so points up to 0.001 apart count as equal.
    static bool Near(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-6f; }
    // Frames of 0.1 s until the icon stands at `to`; -1 when it never does within `limit`.
    int FramesUntilAt(Vector3 to, int limit = 60) {
        for (int i = 1; i <= limit; ++i) {
            // Stepping before looking makes 1 the smallest success, so callers can test for a
            // result above 0.
            Step(0.1);
            if (Near(Pos(), to)) return i;
        }
        return -1;
    }

    std::shared_ptr<GameObject> prototype;
    GameObject* panel = nullptr;
    GameObject* icon = nullptr;
    EffectPlayer* player = nullptr;
};

TEST_F(RewardFlyTest, HoldsThenFliesTwentyStepsOfTheFixedCurveAndHidesAfterTheHighlight) {
    Make();
    const Vector3 origin{100, 0, 0};
    EXPECT_TRUE(Near(player->originPos, origin));
    ASSERT_EQ(player->points.size(), 20u);
    // The first point lies at 0.05, one twentieth of the curve, and the twentieth at its end. The
    // start itself is not in the list, so the first step already moves the icon.
    EXPECT_TRUE(Near(player->points[0], EffectPlayer::CalculateCubicBezierPoint(0.05f, origin, {100, 100, 0}, {300, 100, 0})));
    EXPECT_TRUE(Near(player->points[19], {300, 100, 0}));
    // Made once: moving the control and the target later changes nothing.
    panel->transform()->Find("Control")->SetPosition({-500, -500, 0});
    panel->transform()->Find("Target")->SetPosition({900, 0, 0});
    // The copy is taken after the two objects moved but before the play, so a path rebuilt by
    // PlayEffect would no longer match it.
    const std::vector<Vector3> path = player->points;
    // Created with every effect off.
    EXPECT_FALSE(Child("Hold")->activeSelf());
    EXPECT_FALSE(Child("Move")->activeSelf());
    EXPECT_FALSE(Child("Highlight")->activeSelf());

    // The first argument is far off the path on purpose: the flight below still follows the stored
    // points. The others are 2 s of flight, 0.5 s of hold and 0.3 s of highlight.
    player->PlayEffect({-1000, -1000, 0}, 2.0f, 0.5f, 0.3f);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_TRUE(Child("Hold")->activeSelf());
    EXPECT_TRUE(Child("Image_Icon")->activeSelf());
    EXPECT_TRUE(icon->GetComponent<engine::Animator>()->enabled());
    EXPECT_FALSE(player->isPlayFinish);

    // The hold ends after its delay; then one step of 0.1 s per path point.
    int frame = 0;
    // The loop looks for the frame in which the hold ends instead of assuming the fifth, as
    // rounding of 0.1 s sums may shift it by one.
    for (; frame < 10 && !Child("Move")->activeSelf(); ++frame) Step(0.1);
    ASSERT_TRUE(Child("Move")->activeSelf());
    EXPECT_FALSE(Child("Hold")->activeSelf());
    EXPECT_FALSE(Child("Image_Icon")->activeSelf());
    EXPECT_FALSE(icon->GetComponent<engine::Animator>()->enabled());
    // 2 s over 20 points make 0.1 s a point, so each frame must end exactly on the next one.
    for (size_t i = 0; i < path.size(); ++i) {
        Step(0.1);
        EXPECT_TRUE(Near(Pos(), path[i])) << "step " << i;
    }
    EXPECT_FALSE(Child("Move")->activeSelf());
    EXPECT_TRUE(Child("Highlight")->activeSelf());
    EXPECT_TRUE(icon->activeSelf());

    // The highlight's own scheduler ends the play after the highlight time.
    Step(0.1, 5);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(Child("Highlight")->activeSelf());
    EXPECT_TRUE(player->isPlayFinish);
    EXPECT_TRUE(Near(Pos(), origin));

    // A finished play can be played again.
    player->PlayEffect({}, 1.0f, 0.0f, 0.1f);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_GT(FramesUntilAt(path.back()), 0);
}

TEST_F(RewardFlyTest, DisabledDuringTheHoldItNeverFlies) {
    Make();
    player->PlayEffect({}, 2.0f, 0.5f, 0.3f);
    Step(0.1, 2);
    icon->SetActive(false);
    EXPECT_TRUE(player->isHideByOthers);
    EXPECT_FALSE(Child("Hold")->activeSelf());
    // Three seconds are longer than the 0.5 s hold and the 2 s flight together, so a play that had
    // gone on would show.
    Step(0.1, 30);
    EXPECT_TRUE(Near(Pos(), {100, 0, 0}));
    EXPECT_FALSE(Child("Move")->activeSelf());
    EXPECT_FALSE(player->isPlayFinish);

    // With only the component disabled its hold routine goes on, and ends at its delay without flying.
    player->PlayEffect({}, 2.0f, 0.5f, 0.3f);
    Step(0.1);
    player->SetEnabled(false);
    EXPECT_FALSE(icon->activeSelf());
    // This brings back the game object only; the component stays disabled, and that must keep the
    // hold from turning into a flight.
    icon->SetActive(true);
    Step(0.1, 30);
    EXPECT_TRUE(Near(Pos(), {100, 0, 0}));
    EXPECT_FALSE(Child("Move")->activeSelf());
}

TEST_F(RewardFlyTest, DisabledDuringTheFlightItIsBackAtOnceAndAgainWhenTheStepEnds) {
    Make();
    player->PlayEffect({}, 2.0f, 0.0f, 0.3f);
    Step(0.1, 6);
    const Vector3 midway = Pos();
    ASSERT_FALSE(Near(midway, {100, 0, 0}));
    icon->SetActive(false);
    EXPECT_TRUE(Near(Pos(), {100, 0, 0}));
    // A step that was under way may still finish after the icon was hidden, so the position is
    // checked again once it has had a frame.
    Step(0.1);
    EXPECT_TRUE(Near(Pos(), {100, 0, 0}));
    Step(0.1, 30);
    EXPECT_TRUE(Near(Pos(), {100, 0, 0}));
    EXPECT_FALSE(player->isPlayFinish);
    EXPECT_FALSE(Child("Highlight")->activeSelf());

    // Played again at once: what the interrupted flight left running does not steer the new one.
    player->PlayEffect({}, 2.0f, 0.0f, 0.3f);
    Step(0.1, 2);
    icon->SetActive(false);
    player->PlayEffect({}, 2.0f, 0.0f, 0.2f);
    // With no hold, one frame leads into the flight; after it each frame lands on one point. A
    // step left over from the broken-off play would pull some of these positions off the path.
    Step(0.1);
    for (size_t i = 0; i < player->points.size(); ++i) {
        Step(0.1);
        EXPECT_TRUE(Near(Pos(), player->points[i])) << "step " << i;
    }
    Step(0.1, 4);
    EXPECT_TRUE(player->isPlayFinish);
    EXPECT_FALSE(icon->activeSelf());
}

TEST_F(RewardFlyTest, AnIconMadeAtTheWorldOriginStaysWhereTheInterruptionLeftIt) {
    Make(0);
    player->PlayEffect({}, 2.0f, 0.0f, 0.3f);
    Step(0.1, 6);
    icon->SetActive(false);
    Step(0.1);
    // Here the stored origin is (0, 0, 0), and the icon is not put back as in the other cases. The
    // position is read one frame after the hiding, so that a step under way can end first, and
    // must not change after that.
    const Vector3 left = Pos();
    EXPECT_FALSE(Near(left, {0, 0, 0}));
    Step(0.1, 10);
    EXPECT_TRUE(Near(Pos(), left));
}

TEST_F(RewardFlyTest, WithoutEffectsOrTargetsItStillEnds) {
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetPosition({5, 5, 0});
    // Added in code, the component has no effects, control or target, and still makes its 20
    // points from its own position.
    auto* p = bare->AddComponent<EffectPlayer>();
    ASSERT_EQ(p->points.size(), 20u);
    p->PlayEffect({}, 0.4f, 0.1f, 0.1f);
    // The play asks for 0.6 s in all, but steps of 0.02 s are shorter than a frame. Should each
    // take a whole frame, the flight lasts 2 s, which the 4 s here still cover.
    Step(0.1, 40);
    EXPECT_TRUE(p->isPlayFinish);
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_TRUE(Near(bare->transform()->position(), {5, 5, 0}));
}

TEST_F(RewardFlyTest, DestroyedDuringTheHoldOrTheFlightNothingRunsOn) {
    // Two frames, 0.2 s, fall inside the 0.5 s hold; eight frames, 0.8 s, fall inside the flight.
    for (int frames : {2, 8}) {
        Make();
        player->PlayEffect({}, 2.0f, 0.5f, 0.3f);
        Step(0.1, frames);
        engine::Object::Destroy(panel);
        Step(0.1, 40);
        // A tween that outlived its destroyed target would still be counted here.
        EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
    }
}

TEST_F(RewardFlyTest, ScriptsPlayIt) {
    Make();
    L().Set("player", player);
    L().DoString("player:PlayEffect(Vector3.New(0, 0, 0), 2, 0, 0.1)");
    // The icon is looked at after every frame because a finished play puts it back at its origin.
    EXPECT_GT(FramesUntilAt({300, 100, 0}), 0);
}

}  // namespace
