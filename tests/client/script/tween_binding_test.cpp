// What the scripts see of the tween package: its modules, its classes'
// members, script callbacks held only while their tween runs, and the base
// library's delegate types that take a tween or a chain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoundLuaFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace krel::test {
namespace {

class TweenBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        mover = engine::GameObject::Create("Mover");
        lua->Set("mover", mover->transform());
        lua->DoString("Tweens = KrelTween.Tweening.Tweens");
    }
    void TearDown() override {
        engine::Tweens::ResetForTests();
        BoundLuaFixture::TearDown();
    }
    engine::GameObject* mover = nullptr;
};

TEST_F(TweenBindingTest, ModulesClassesAndMembers) {
    for (const char* path :
         {"KrelTween.Tweening.Tween", "KrelTween.Tweening.TweenChain", "KrelTween.Tweening.Tweens",
          "KrelTween.Tweening.Ease", "KrelUITween.UITweens", "KrelTween.Tweening.Tweens.Move",
          "KrelTween.Tweening.Tweens.LocalMove", "KrelTween.Tweening.Tweens.LocalScale",
          "KrelTween.Tweening.Tweens.Rotate", "KrelTween.Tweening.Tweens.LookAt",
          "KrelTween.Tweening.Tweens.DelayedCall", "KrelTween.Tweening.Tweens.Chain", "KrelTween.Tweening.Tweens.Kill",
          "KrelTween.Tweening.Tweens.KillAll", "KrelTween.Tweening.Tweens.TotalPlaying",
          "KrelUITween.UITweens.AnchoredMove", "KrelUITween.UITweens.ColorTo", "KrelUITween.UITweens.Fade",
          "KrelBase.Action_Tween_int", "KrelBase.Action_Tween_float", "KrelBase.Action_Tween_Vector2",
          "KrelBase.Action_Tween_Vector3", "KrelBase.Action_Tween_Vector4", "KrelBase.Action_Tween_Quaternion",
          "KrelBase.Action_Tween_Color", "KrelBase.Action_Tween_Color32", "KrelBase.Action_Tween_Rect",
          "KrelBase.Action_TweenChain"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    EXPECT_TRUE(Eval("KrelTween.Tweening.Ease.Linear == 1 and KrelTween.Tweening.Ease.InOutCubic == 10"));
    lua->DoString("tw = Tweens.LocalMove(mover, Vector3.New(1, 0, 0), 1) chain = Tweens.Chain()");
    for (const char* m : {"Kill", "IsActive", "IsPlaying", "IsComplete", "SetEase", "SetDelay", "SetUpdate",
                          "OnComplete", "OnUpdate"})
        EXPECT_TRUE(Eval(std::string("type(tw.") + m + ") == 'function' and type(chain." + m + ") == 'function'")) << m;
    for (const char* m : {"Append", "Join", "AppendInterval", "AppendCallback"})
        EXPECT_TRUE(Eval(std::string("type(chain.") + m + ") == 'function' and not pcall(function() return tw." + m +
                         " end)"))
            << m;
    EXPECT_TRUE(Eval("tw.Target == mover and chain.Length == 0")) << "read-only values, not functions";
    EXPECT_TRUE(Eval("not pcall(function() tw.Target = nil end)"));
    EXPECT_TRUE(Eval("Tweens.TotalPlaying() == 2 and Tweens.KillAll() == 2 and not tw:IsPlaying()"));
}

TEST_F(TweenBindingTest, AScriptCompletionRunsOnceAndIsReleasedWhenItsTweenEnds) {
    lua->DoString(R"LUA(
        done = 0
        held = setmetatable({}, {__mode = 'v'})
        local f = function() done = done + 1 end
        held.done = f
        tw = Tweens.LocalMove(mover, Vector3.New(10, 0, 0), 0.1):SetEase(KrelTween.Tweening.Ease.Linear):OnComplete(f)
        local g = function() done = done + 100 end
        held.killed = g
        killed = Tweens.DelayedCall(0.5, g)
        local u = function() end
        held.update = u
        Tweens.LocalScale(mover, Vector3.New(2, 2, 2), 0.1):OnUpdate(u):SetDelay(1)
    )LUA");
    Step(0.05);
    EXPECT_EQ(mover->transform()->localPosition(), engine::Vector3(5, 0, 0));
    lua->DoString("killed:Kill() Tweens.Kill(mover)");
    EXPECT_TRUE(Eval("done == 0 and not killed:IsPlaying()"));
    lua->DoString("Tweens.LocalMove(mover, Vector3.New(10, 0, 0), 0.05):OnComplete(held.done)");
    Step(0.05, 3);
    EXPECT_TRUE(Eval("done == 1"));
    lua->DoString("collectgarbage('collect') collectgarbage('collect')");
    EXPECT_TRUE(Eval("held.done == nil and held.killed == nil and held.update == nil"))
        << "no reference left in the registry once the tweens ended or were killed";
}

TEST_F(TweenBindingTest, ChainsShortcutsAndFailingScripts) {
    auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    auto* imgGo = engine::GameObject::CreateWith<engine::RectTransform>("Image");
    imgGo->transform()->SetParent(canvasGo->transform(), false);
    auto* img = imgGo->AddComponent<engine::Image>();
    auto* group = imgGo->AddComponent<engine::CanvasGroup>();
    lua->Set("img", img);
    lua->Set("group", group);
    lua->Set("rect", static_cast<engine::RectTransform*>(imgGo->transform()));
    lua->DoString(R"LUA(
        order = {}
        local UI = KrelUITween.UITweens
        local c = Tweens.Chain()
        c:Append(UI.AnchoredMove(rect, Vector2.New(0, 10), 0.2)):Join(UI.Fade(img, 0.25, 0, 0.2))
         :AppendInterval(0.1):AppendCallback(function() order[#order + 1] = 'callback' end)
        c:OnComplete(function() order[#order + 1] = 'complete' end)
        UI.Fade(group, 0.5, 0.2)
        UI.ColorTo(img, Color.New(1, 0, 0, 1), 0.2):SetDelay(0.3)
        Tweens.DelayedCall(0.1, function() error('script failed') end)
    )LUA");
    EXPECT_FLOAT_EQ(img->color().a, 0.25f);
    Step(0.1, 3);
    EXPECT_TRUE(Eval("#order == 2 and order[1] == 'callback' and order[2] == 'complete'"));
    EXPECT_EQ(static_cast<engine::RectTransform*>(imgGo->transform())->anchoredPosition(), engine::Vector2(0, 10));
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_TRUE(log->HasPart("script failed"));
    EXPECT_TRUE(Eval("Tweens.TotalPlaying() == 1"));
    EXPECT_TRUE(Eval("not Tweens.Move(nil, Vector3.New(0, 0, 0), 1):IsPlaying()"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "Tweens.Move: no transform; no tween starts"));
}

TEST_F(TweenBindingTest, DelegateFactoriesBuildFromScriptFunctions) {
    lua->DoString(R"LUA(
        tw = Tweens.LocalMove(mover, Vector3.New(1, 0, 0), 1)
        chain = Tweens.Chain()
        got = {}
        local B = KrelBase
        B.Action_Tween_int(function(t, v) got.int = (t == tw) and v end)(tw, 3)
        B.Action_Tween_float(function(t, v) got.float = v end)(tw, 2.5)
        B.Action_Tween_Vector3(function(t, v) got.v3 = v.z end)(tw, Vector3.New(1, 2, 3))
        B.Action_Tween_Quaternion(function(t, q) got.q = q.w end)(tw, Quaternion.New(0, 0, 0, 1))
        B.Action_Tween_Color(function(t, c) got.color = c.g end)(tw, Color.New(0, 0.5, 0, 1))
        B.Action_Tween_Color32(function(t, c) got.c32 = c.r end)(tw, {r = 255, g = 0, b = 0, a = 255})
        B.Action_Tween_Rect(function(t, r) got.rect = r.width end)(tw, Rect.New(0, 0, 4, 5))
        B.Action_TweenChain(function(c) got.chain = (c == chain) end)(chain)
        local self = {k = 7}
        B.Action_Tween_Vector2(function(s, t, v) got.self = s.k + v.y end, self)(tw, Vector2.New(0, 1))
    )LUA");
    EXPECT_TRUE(Eval("got.int == 3 and got.float == 2.5 and got.v3 == 3 and got.q == 1 and got.color == 0.5"));
    EXPECT_TRUE(Eval("got.c32 == 255 and got.rect == 4 and got.chain == true and got.self == 8"));
}

}  // namespace
}  // namespace krel::test
