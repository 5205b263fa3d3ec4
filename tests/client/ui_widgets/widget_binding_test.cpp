// The pointer helpers, clipping masks and effect attachers as the scripts see them, on a started Lua host.
#include <gtest/gtest.h>

#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/ui/BaseWidget/NormalItemEffect.h"
#include "client/ui/BaseWidget/TouchActionCtrl.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIEvent.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "tests/client/ui_panels/PanelFixture.h"

namespace {

using krel::test::PanelFixture;

// Most checks here go two ways: a script writes and C++ reads the field, or C++ sets something up
// and a script reads it back. The Lua host must be started at the top of each test, before
// SetGlobal, Lua or Type is used.
class WidgetBinding : public PanelFixture {
protected:
    // Wraps the expression in Lua's type(), so an absent member comes back as the text "nil"
    // instead of an error. Whatever stands before the last dot must exist, since indexing nil does
    // raise.
    std::string Type(const std::string& expr) { return Eval("type(" + expr + ")").ToString(); }
};

}  // namespace

TEST_F(WidgetBinding, MembersKeepTheirShapeAndNativeOnesAreNotOffered) {
    StartLua();
    // The keys are Lua paths that get pasted in front of ".member", which is why the nested
    // UIMultiEffAttacher.Node can stand beside the plain classes.
    const std::map<std::string, std::vector<const char*>> methods = {
        {"TouchActionCtrl", {"OnPointerEnter", "OnPointerExit", "OnPointerUp"}},
        {"UIEvent", {"SetListenType", "OnDrag", "OnPointerClick"}},
        {"KrelEffectMask", {"ClearMatStencilValueByGo", "Refresh", "SetImageClipByGO", "SetParticleClipByGO"}},
        {"UIEffAttacher", {"Play", "Stop", "PlayAll", "StopAll", "Refill", "Awake"}},
        {"UIMultiEffAttacher", {"Play", "PlayAll"}},
        {"UIMultiEffAttacher.Node", {"New", "Play", "Stop", "PlayAll", "StopAll", "Refill", "Init", "Clear"}},
        {"NormalItemEffect", {"Setup"}},
    };
    for (const auto& [cls, names] : methods)
        for (const char* m : names) {
            SCOPED_TRACE(cls + "." + m);
            EXPECT_EQ(Type(cls + "." + m), "function");
        }
    for (const char* cls : {"NoDrawBlock", "EffectMask"}) EXPECT_EQ(Type(cls), "table") << cls;
    // The dotted names need a parent table that exists; the loop over the methods has already
    // looked inside each of those parents.
    for (const char* hidden : {"EventForward", "EventPass", "IrregularButton", "EffectMaterialStencil",
                               "AddGUIOverlayShader", "KrelEffectMask.DoClip", "KrelEffectMask.GetEffectStencil",
                               "UIEffAttacher.FrcePlay", "UIMultiEffAttacher.Node._TryInit"}) {
        SCOPED_TRACE(hidden);
        EXPECT_EQ(Type(hidden), "nil");
    }
}

TEST_F(WidgetBinding, ScriptsReadAndWriteTheFieldsAndGetCalledBack) {
    StartLua();
    auto* go = engine::GameObject::Create("Touch");
    auto* touch = go->AddComponent<TouchActionCtrl>();
    auto* ev = go->AddComponent<UIEvent>();
    auto* mask = go->AddComponent<KrelEffectMask>();
    auto* att = go->AddComponent<UIEffAttacher>();
    SetGlobal("touch", touch);
    SetGlobal("ev", ev);
    SetGlobal("mask", mask);
    SetGlobal("att", att);
    SetGlobal("go", go);
    Lua("n = 0; touch.longPressTime = 2; touch.OnTouchUp = function() n = n + 1 end; touch:OnPointerUp(nil)");
    EXPECT_FLOAT_EQ(touch->longPressTime, 2);
    EXPECT_EQ(Eval("n").ToNumber(), 1);
    // n still holds 1 from the touch callback, and this one adds 10. The two step sizes tell the
    // callbacks apart: 11 means one call of each, while 12 would mean OnTouchUp ran again.
    Lua("ev:SetListenType(1); ev.OnEvent = function() n = n + 10 end; ev:OnPointerClick(nil); t = ev.ListenType");
    EXPECT_EQ(Eval("n").ToNumber(), 11);
    EXPECT_EQ(Eval("t").ToNumber(), 1);
    // No rectMask2D was assigned, and the script has to see a real nil. A wrapper around a null
    // pointer would pass an "if" test in Lua and give another type here.
    Lua("mask.effectStencilOffset = 3; off = mask.effectStencilOffset; rm = mask.rectMask2D");
    EXPECT_EQ(mask->effectStencilOffset, 3);
    EXPECT_EQ(Eval("off").ToNumber(), 3);
    EXPECT_EQ(Type("rm"), "nil");
    // Naming the same object twice shows that the list keeps duplicates: both sides must count 2,
    // not 1.
    Lua("att.EffectParents = {go, go}; count = #att.EffectParents; att.GameObjectCtrl = true; att:Play(5)");
    EXPECT_EQ(att->EffectParents.size(), 2u);
    EXPECT_EQ(Eval("count").ToNumber(), 2);
    EXPECT_TRUE(att->GameObjectCtrl);

    // A node made by a script and handed to a multi attacher.
    auto* multi = go->AddComponent<UIMultiEffAttacher>();
    SetGlobal("multi", multi);
    // The node is a Lua local, so once this chunk ends the script has no name for it and the
    // checks below reach it through multi->Nodes.
    Lua("local node = UIMultiEffAttacher.Node.New(); node.GameObjectCtrl = true; node.EffectParents = {go}; "
        "multi.Nodes = {node}; nodes = #multi.Nodes; multi:PlayAll(true, 0)");
    ASSERT_EQ(multi->Nodes.size(), 1u);
    EXPECT_TRUE(multi->Nodes[0]->GameObjectCtrl);
    EXPECT_EQ(multi->Nodes[0]->EffectParents.size(), 1u);
    EXPECT_EQ(Eval("nodes").ToNumber(), 1);
}

TEST_F(WidgetBinding, ItemEffectCallsItsFunctionOnceWithTheIdAndTheObject) {
    StartLua();
    auto* go = engine::GameObject::Create("Reward");
    auto* fx = go->AddComponent<NormalItemEffect>();
    SetGlobal("fx", fx);
    Lua("calls = 0; fx:Setup(7, function(id, obj) calls = calls + 1; gotId = id; gotName = obj.name end)");
    fx->SetEnabled(false);
    EXPECT_EQ(Eval("calls").ToNumber(), 1);
    EXPECT_EQ(Eval("gotId").ToNumber(), 7);
    EXPECT_EQ(Eval("gotName").ToString(), "Reward");
    // Enabling and then destroying takes the component through a second end of its enabled life.
    // The count stays at 1 because the function was used up the first time.
    fx->SetEnabled(true);
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(Eval("calls").ToNumber(), 1) << "at most once per Setup";
    // A function that disables its component again is not called twice, and a failing one is logged.
    auto* go2 = engine::GameObject::Create("Again");
    auto* fx2 = go2->AddComponent<NormalItemEffect>();
    SetGlobal("fx2", fx2);
    // The inner disable comes before error(), so one call covers both re-entry and failure. calls
    // carries on from 1, which makes 2 the proof of a single run.
    Lua("fx2:Setup(1, function() calls = calls + 1; fx2.enabled = false; error('boom') end)");
    fx2->SetEnabled(false);
    EXPECT_EQ(Eval("calls").ToNumber(), 2);
    EXPECT_TRUE(Logged("boom"));
}
