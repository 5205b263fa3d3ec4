// What the scripts see of the path, follow, drag and glide cameras, and that
// their script callbacks fail alone and may restart what called them.
#include <gtest/gtest.h>

#include "BoundLuaFixture.h"
#include "client/scene/Camera/BezierCamera.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/LerpMoveCamera.h"
#include "client/scene/FollowUp/CameraAnimCtrl.h"
#include "client/scene/FollowUp/CameraDragCtrl.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Each controller sits on an object of its own, except follow and drag, which share the hub. The
// tests reach into the controllers' stored fields, so they check what a script call left behind
// and not a picture on screen.
class CameraPathsBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        MakeGameManager();
        module = CameraModule::Instance();  // no rig here: stored values only
        GameObject* hub = GameObject::Create("Hub");
        follow = hub->AddComponent<CameraFollowUp>();
        drag = hub->AddComponent<CameraDragCtrl>();
        ease = GameObject::Create("Ease")->AddComponent<FollowUp>();
        glide = GameObject::Create("Glide")->AddComponent<LerpMoveCamera>();
        player = GameObject::Create("Player")->AddComponent<CameraAnimCtrl>();
        rider = GameObject::Create("Rider")->AddComponent<BezierCamera>();
        curve = GameObject::Create("Path")->AddComponent<BezierCurve>();
        // Two points ten units apart on the x axis are all the path has; the player test needs a
        // curve to hand over, not a particular shape.
        curve->AddPointAt({0, 0, 0}, false);
        curve->AddPointAt({10, 0, 0}, false);
        target = GameObject::Create("Target")->transform();
        lua->Set("follow", follow);
        lua->Set("drag", drag);
        lua->Set("ease", ease);
        lua->Set("glide", glide);
        lua->Set("player", player);
        lua->Set("rider", rider);
        // path and hub are passed as game objects, not components, because the player's SetTarget
        // takes objects and looks up the components on them itself.
        lua->Set("path", curve->gameObject());
        lua->Set("hub", follow->gameObject());
        lua->Set("target", target);
    }
    void TearDown() override {
        // The module is a singleton and one test switches its Enable off through a script. Without
        // the reset that value would carry over into the next test.
        BoundLuaFixture::TearDown();
        CameraModule::ResetForTests();
    }
    CameraModule* module = nullptr;
    CameraFollowUp* follow = nullptr;
    CameraDragCtrl* drag = nullptr;
    FollowUp* ease = nullptr;
    LerpMoveCamera* glide = nullptr;
    CameraAnimCtrl* player = nullptr;
    BezierCamera* rider = nullptr;
    BezierCurve* curve = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(CameraPathsBindingTest, ClassesAndTheirMembers) {
    for (const char* cls : {"BezierCamera", "FollowUp", "CameraFollowUp", "CameraDragCtrl", "CameraAnimCtrl",
                            "LerpMoveCamera", "KrelBase.Action", "KrelBase.Action_Vector3", "KrelBase.Action_Transform"})
        EXPECT_FALSE(lua->GetValue(cls).IsNil()) << cls;
    struct Member {
        const char* object;
        const char* name;
    } members[] = {
        {"rider", "SetPos"},        {"rider", "MoveTo"},      {"ease", "SetTarget"},   {"ease", "Delta"},
        {"ease", "IsSimilarPoint"}, {"follow", "SetTarget"},  {"follow", "Begin"},     {"follow", "Delta"},
        {"drag", "SetBound"},       {"player", "SetTarget"},  {"player", "Segment"},   {"glide", "MoveTo"},
        {"glide", "SetTarget"},     {"glide", "StopMove"},
    };
    for (const Member& m : members)
        EXPECT_TRUE(Eval(std::string(m.object) + "." + m.name + " ~= nil")) << m.object << "." << m.name;
    // Values, read and written.
    EXPECT_TRUE(Eval("rider.PercentTime == 2 and rider.MoveTime == 0.5 and rider.Debug == false"));
    // The written values differ from the ones read above (PercentTime 2 to 4, Debug false to
    // true), so a setter that did nothing would show. The negative player speed must arrive as it
    // is, without being clamped to 0.
    lua->DoString("rider.PercentTime = 4 rider.Debug = true ease.speed = 3 follow.initDistance = 7 "
                  "follow.cameraDir = Vector3.New(10, 0, 0) drag.dragSpeed = 2 player.speed = -1");
    EXPECT_EQ(rider->PercentTime, 4);
    EXPECT_TRUE(rider->Debug);
    EXPECT_EQ(ease->speed, 3);
    EXPECT_EQ(follow->initDistance, 7);
    EXPECT_EQ(follow->cameraDir.x, 10);
    EXPECT_EQ(drag->dragSpeed, 2);
    EXPECT_EQ(player->speed, -1);
    // The points are 0.0005 apart and still count as the same, so the comparison works with a
    // tolerance and not with exact equality.
    EXPECT_TRUE(Eval("ease:IsSimilarPoint(Vector3.New(0, 0, 0), Vector3.New(0, 0.0005, 0))"));
    // isFollowing only reads; EnableCameraModule only writes.
    EXPECT_TRUE(Eval("follow.isFollowing == false"));
    // The write has to raise: pcall turns the error into false, and that is the value Eval hands
    // back.
    EXPECT_FALSE(Eval("pcall(function() follow.isFollowing = true end)"));
    // The property sits on glide but the value lands in the shared CameraModule, so a write
    // through one glide camera counts for everything that uses the module.
    lua->DoString("glide.EnableCameraModule = false");
    EXPECT_FALSE(module->Enable);
    EXPECT_FALSE(Eval("pcall(function() return glide.EnableCameraModule end)"));
}

TEST_F(CameraPathsBindingTest, ScriptsDriveTheControllers) {
    // Segment runs before SetTarget, and the player's position is then expected at 0.2, the start
    // of the segment. SetTarget must therefore keep a segment chosen earlier and not begin at 0.
    lua->DoString(R"(
        rider:SetPos(0.5)
        follow:SetTarget(target)
        player:Segment(0.2, 0.6)
        player:SetTarget(path, target, hub)
        drag:SetBound(Vector3.New(-1, 2, 1), Vector3.New(1, 0, -1))
    )");
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->_target.Get(), target);
    EXPECT_TRUE(player->enabled());
    EXPECT_FLOAT_EQ(player->_t, 0.2f);
    // The script passed the hub object; the player found the CameraFollowUp on it.
    EXPECT_EQ(player->_cameraFollow.Get(), follow);
    EXPECT_TRUE(drag->_haveBounds);
    EXPECT_FLOAT_EQ(rider->_curPercent, 0.5f);
    // SetTarget took a transform before and takes a position here, so the binding picks the form
    // by the argument's type. MoveTo has two forms as well: a transform, or a position with a
    // rotation.
    lua->DoString("follow:SetTarget(Vector3.New(3, 0, 0)) glide:MoveTo(target) glide:StopMove()");
    EXPECT_TRUE(follow->_follow->enabled()) << "the position form eases once";
    EXPECT_FALSE(glide->m_bDoFocus);
}

TEST_F(CameraPathsBindingTest, AFailingScriptCallbackIsLoggedWithItsTracebackAndTheComponentGoesOn) {
    // The goal is the origin with no rotation, which the glide reaches within one 1/60 s step. The
    // counter goes up before the error, so it shows that the callback ran even though it failed.
    lua->DoString(R"(
        fails = 0
        glide.OnMoveFinished = function() fails = fails + 1 error('glide callback broke') end
        glide:MoveTo(Vector3.New(0, 0, 0), Quaternion.New(0, 0, 0, 1))
    )");
    Step(1.0 / 60);
    EXPECT_TRUE(Eval("fails == 1"));
    EXPECT_TRUE(log->HasPart("glide callback broke"));
    EXPECT_TRUE(log->HasPart("stack traceback"));
    // The move is closed although its callback raised; otherwise the glide would stay busy.
    EXPECT_FALSE(glide->m_bDoFocus);
    // No callback is assigned again: the failed one stays in place and is called for the second
    // move too.
    lua->DoString("glide:MoveTo(Vector3.New(0, 0, 0), Quaternion.New(0, 0, 0, 1))");
    Step(1.0 / 60);
    EXPECT_TRUE(Eval("fails == 2")) << "the glide works on after the error";

    // A step callback that errors does not stop the easing; its arrival may start the next one.
    lua->DoString(R"(
        steps, ends = 0, 0
        ease.speed = 5
        ease.cbMoving = function(v) steps = steps + 1 error('step broke') end
        ease.cbMovingEnd = function(v)
            ends = ends + 1
            if ends == 1 then ease:SetTarget(v, Vector3.New(v.x, v.y, v.z + 1)) end
        end
        ease:SetTarget(Vector3.New(0, 0, 0), Vector3.New(1, 0, 0))
    )");
    // One second at speed 5 is enough for both legs: the first along x to 1, the second, started
    // inside the arrival callback, one unit along z. The test on ends == 1 keeps the second
    // arrival from starting a third leg.
    Step(1.0 / 60, 60);
    EXPECT_TRUE(Eval("ends == 2 and steps > 10"));
    EXPECT_NEAR(ease->posSource.z, 1, 1e-3);
    // The easing switches itself off after the last arrival. Doing so after the first one, once
    // the callback had set a new target, would have stopped the second leg and left ends at 1.
    EXPECT_FALSE(ease->enabled());

    // The click handler takes a function of a transform.
    lua->DoString("drag.cbClick = function(t) clicked = t end");
    // ASSERT ends the test here if the assignment did not take, before the empty callback is
    // called.
    ASSERT_TRUE(bool(drag->cbClick));
    drag->cbClick(target);
    EXPECT_TRUE(Eval("clicked == target"));
}

}  // namespace
}  // namespace krel::test
