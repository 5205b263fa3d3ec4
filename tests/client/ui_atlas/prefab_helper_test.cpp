// The object-template helper: reuse of hidden items, template switches, adopted children, the script callback's
// arguments, the layer rule, nested scroll views while hidden, a stale pool, and the script-facing members of
// the classes this folder registers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/actor/Bubble/BubbleInfo.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/ui/Other/UIPrefabHelper.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/RuntimeAtlas/UISpriteCollection.h"
#include "engine/core/LayerMask.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/client/resource/ResourceFixture.h"

namespace {

using engine::GameObject;
using KrelGame::Resource::KrelPrefabPool;

// Sets up a helper with two templates, a content parent and a Lua callback that records its calls,
// so a test can compare the exact order and arguments of a fill.
class PrefabHelper : public restest::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // BubbleInfo keeps its canvas in static state, so it is reset before and after each test.
        BubbleInfo::ResetForTests();
        // The project's layer table (it comes with the project's settings).
        engine::LayerMask::SetLayerName(8, "3DUI");
        engine::LayerMask::SetLayerName(9, "Bubble3DUI");
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
        // Each call of the callback is recorded as name:index:ext, for example "ItemA0:0:7".
        lua->DoString("calls = {} function item(go, index, ext) calls[#calls + 1] = go.name .. ':' .. index .. ':' .. ext end");
        content = GameObject::CreateWith<engine::RectTransform>("Content");
        helper = GameObject::Create("Helper")->AddComponent<UIPrefabHelper>();
        helper->m_content = content;
        helper->onInitializeItemLua = lua->GetFunction("item");
        tplA = MakeTemplate("ItemA", 1);
        tplB = MakeTemplate("ItemB", 1);
        // The position in this list is the template index that InitByIndex takes: 0 is ItemA and 1
        // is ItemB.
        helper->m_itemPrefabs = {engine::Ref<GameObject>(tplA), engine::Ref<GameObject>(tplB)};
    }
    void TearDown() override {
        // The function and the table refer into the Lua state, so the helper lets go of them
        // before the state is closed below.
        helper->onInitializeItemLua = nullptr;
        helper->m_luaTable = nullptr;
        engine::FrameLoop::Instance().Reset();
        lua.reset();
        BubbleInfo::ResetForTests();
        // The layer table is global, so the two names added in SetUp are taken out again.
        engine::LayerMask::SetLayerName(8, "");
        engine::LayerMask::SetLayerName(9, "");
        ResourceFixture::TearDown();
    }
    // Joins the recorded calls in order. No calls at all give an empty string.
    std::string Calls() { return lua->DoStringResults("return table.concat(calls, ',')")[0].ToString(); }
    void ClearCalls() { lua->DoString("calls = {}"); }
    // Hidden items remain children of the content and are told apart only by the suffix of their
    // name.
    int Reused() const {
        int n = 0;
        for (int i = 0; i < content->transform()->childCount(); ++i)
            if (content->transform()->GetChild(i)->gameObject()->name().ends_with("_Reuse")) ++n;
        return n;
    }

    std::unique_ptr<engine::lua::LuaState> lua;
    GameObject* content = nullptr;
    UIPrefabHelper* helper = nullptr;
    GameObject* tplA = nullptr;
    GameObject* tplB = nullptr;
};

TEST_F(PrefabHelper, ShrinkHidesAndReuses) {
    content->AddComponent<engine::VerticalLayoutGroup>();
    // Template 0, five items, and 7 as the extra value that is handed to the callback with each
    // item.
    helper->InitByIndex(0, 5, 7);
    EXPECT_EQ(Calls(), "ItemA0:0:7,ItemA1:1:7,ItemA2:2:7,ItemA3:3:7,ItemA4:4:7");
    // A nested scroll view of an item that gets hidden is switched off and back on when reused.
    auto* inner = content->transform()->GetChild(4)->gameObject()->AddComponent<engine::ScrollRect>();
    // Remembers the object itself, because its name changes when it is hidden and again when it is
    // reused.
    engine::Ref<GameObject> fifth(content->transform()->GetChild(4)->gameObject());
    ClearCalls();
    helper->InitByIndex(0, 3, 9);
    // Shrinking destroys nothing: three items are shown and two wait to be reused.
    EXPECT_EQ(content->transform()->childCount(), 5);
    EXPECT_EQ(Reused(), 2);
    EXPECT_EQ(Calls(), "ItemA0:0:9,ItemA1:1:9,ItemA2:2:9");
    for (int i = 3; i < 5; ++i) {
        GameObject* hidden = content->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(hidden->name(), "ItemA_Reuse");
        // A waiting item stays active with its scale at zero, and the layout element makes the
        // layout group leave no gap for it.
        EXPECT_EQ(hidden->transform()->localScale(), engine::Vector3(0, 0, 0));
        ASSERT_NE(hidden->GetComponent<engine::LayoutElement>(), nullptr);
        EXPECT_TRUE(hidden->GetComponent<engine::LayoutElement>()->ignoreLayout());
    }
    EXPECT_FALSE(inner->enabled());
    ClearCalls();
    // Runs the callback again for the three shown items with the extra value of the last fill. The
    // waiting ones are not called.
    helper->Refresh();
    EXPECT_EQ(Calls(), "ItemA0:0:9,ItemA1:1:9,ItemA2:2:9");
    helper->UpdateItem(7);  // outside the list: ignored
    // The two missing items come from the waiting ones, so the child count stays at 5 and none is
    // left with the suffix.
    helper->InitByIndex(0, 5, 1);
    EXPECT_TRUE(inner->enabled());
    EXPECT_EQ(fifth->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(Reused(), 0);
    EXPECT_EQ(content->transform()->childCount(), 5);
}

TEST_F(PrefabHelper, SwitchAdoptAndErrors) {
    for (int i = 0; i < 2; ++i)
        GameObject::Create("Old" + std::to_string(i))->transform()->SetParent(content->transform(), false);
    // The reference follows the object through its renaming, which proves that the child was taken
    // over and not replaced.
    engine::Ref<GameObject> old0(content->transform()->GetChild(0)->gameObject());
    // Two children are adopted and two are created from the template, four in all.
    helper->InitByIndex(0, 4, 0);
    EXPECT_EQ(old0->name(), "ItemA0");  // the existing children are items 0 and 1
    EXPECT_EQ(content->transform()->childCount(), 4);
    helper->InitByIndex(0, 1, 0);
    EXPECT_EQ(Reused(), 3);
    // Another template releases the shown and the waiting items.
    helper->InitByIndex(1, 2, 0);
    // Released items are destroyed during the frame and not within the call, so the children are
    // counted only after a step.
    engine::FrameLoop::Instance().Step(0.1);
    EXPECT_EQ(content->transform()->childCount(), 2);
    EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->name(), "ItemB0");
    EXPECT_EQ(Reused(), 0);

    ClearCalls();
    // An index outside the template list ends the call before anything is released: no callback
    // runs and the two ItemB items stay.
    helper->InitByIndex(-1, 3, 0);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "UIPrefabHelper InitByIndex Error : prefabIdx:-1 or m_itemPrefabs invalid"));
    helper->InitByIndex(5, 3, 0);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(content->transform()->childCount(), 2);

    // With a self table, it comes first.
    lua->DoString("self = {tag = 'T'} function item2(s, go, index, ext) calls[#calls + 1] = s.tag .. index end");
    // Once a table is set, the callback gets it as an extra first argument, so the function must
    // be exchanged together with it.
    helper->SetLuaTable(lua->GetTable("self"));
    helper->onInitializeItemLua = lua->GetFunction("item2");
    // The list still holds the two ItemB items, and the record is empty because the refused fills
    // called nothing.
    helper->Refresh();
    EXPECT_EQ(Calls(), "T0,T1");
}

TEST_F(PrefabHelper, PooledItemsAndAStalePool) {
    ASSERT_NE(KrelPrefabPool::CreateSync("Cell", MakeTemplate("Cell", 0), 2, 10, nullptr), nullptr);
    // The pool already exists, so the fill is complete when the call returns and needs no frames.
    helper->InitByPrefabName("Cell", 3, 5);
    ASSERT_EQ(helper->items().size(), 3u);
    EXPECT_TRUE(helper->items()[0].UsePool);
    EXPECT_NE(helper->items()[0].ItemPoolCtrl.Get(), nullptr);
    EXPECT_EQ(Calls(), "Cell0:0:5,Cell1:1:5,Cell2:2:5");
    helper->Clear(false);  // pooled items go back to their pool
    EXPECT_TRUE(helper->items().empty());
    // Pooled items are handed back and do not join the helper's own hidden items.
    EXPECT_EQ(helper->reuseCount(), 0u);

    // A template whose pool never comes (no content knows it): when the answer arrives without a pool, the fill
    // that needs a pool object logs and stops.
    auto* other = GameObject::Create("Other")->AddComponent<UIPrefabHelper>();
    other->m_content = GameObject::CreateWith<engine::RectTransform>("Empty");
    other->InitByPrefabName("Gone", 1, 0);
    // The answer takes some frames to arrive. The loop ends at the first matching error and gives
    // up after 20 frames, so the check is repeated after it.
    for (int i = 0; i < 20 && !Log().Has(engine::LogType::Error, "UIPrefabHelper no pool for Gone"); ++i) Frame();
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "UIPrefabHelper no pool for Gone"));
    EXPECT_TRUE(other->items().empty());
}

TEST_F(PrefabHelper, LayerRule) {
    helper->m_autoSetLayer = true;
    // The canvas and its parent are built on the first request. Later requests return the same
    // object, as checked below.
    GameObject* bubbles = BubbleInfo::UICanvas_3D_Obj();
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->name(), "3DGUIRoot");
    EXPECT_EQ(bubbles->transform()->parent()->gameObject()->name(), "3DGUINodeRoot");
    EXPECT_EQ(bubbles->transform()->localScale(), engine::Vector3(0.02f, 0.02f, 0.02f));
    // Layer 9 is the one SetUp named "Bubble3DUI".
    EXPECT_EQ(bubbles->layer(), 9);
    auto* canvas = bubbles->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::WorldSpace);
    auto* scaler = bubbles->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(bubbles, BubbleInfo::UICanvas_3D_Obj());

    // The rule looks at where the content hangs. Under the bubble canvas the items get "3DUI",
    // which is layer 8, and not the canvas's own layer 9.
    content->transform()->SetParent(bubbles->transform(), false);
    helper->InitByIndex(0, 1, 0);
    EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->layer(), engine::LayerMask::NameToLayer("3DUI"));
    // The layer is applied to the children of the item as well, not only to the item.
    EXPECT_EQ(content->transform()->GetChild(0)->GetChild(0)->gameObject()->layer(),
              engine::LayerMask::NameToLayer("3DUI"));
    // Under neither canvas the layer stays.
    content->transform()->SetParent(nullptr, false);
    // The item still has layer 8 from the first fill. It is set to 0 by hand so that a wrong
    // assignment by Refresh would be visible.
    content->transform()->GetChild(0)->gameObject()->SetLayer(0);
    helper->Refresh();
    EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->layer(), 0);
}

TEST_F(PrefabHelper, ScriptFacingMembers) {
    // Asks Lua for the type of an expression. A member or global that was not registered gives
    // "nil" without raising an error.
    auto type = [&](const std::string& e) { return lua->DoStringResults("return type(" + e + ")")[0].ToString(); };
    for (const char* m : {"InitByPrefabName", "InitByIndex", "UpdateItem", "Refresh", "Clear", "SetLuaTable"})
        EXPECT_EQ(type(std::string("UIPrefabHelper.") + m), "function") << m;
    EXPECT_EQ(type("UIPrefabHelper.GetItemPrefabs"), "nil");
    for (const char* m : {"InitStringAndDownloadImage", "InitString", "ClearAtlas", "ReplaceTexture"})
        EXPECT_EQ(type(std::string("TextImageDownloaderHelper.") + m), "function") << m;
    for (const char* m : {"Init", "SetSprite", "ReplaceAllImage"})
        EXPECT_EQ(type(std::string("UIRuntimeAtlas.") + m), "function") << m;
    for (const char* m : {"New", "AddSprite", "GetSprite", "Clear", "Build", "Destroy"})
        EXPECT_EQ(type(std::string("RuntimeAtlas.Atlas.") + m), "function") << m;
    // A made atlas reads its values as values.
    lua->DoString("a = RuntimeAtlas.Atlas.New(64, 64, 1, 4)");
    // A plain read without a call returns the number, so this is a property. Capacity is read the
    // same way, but from the class and not from an instance.
    EXPECT_EQ(lua->DoStringResults("return a.PixelsPerUnit")[0].ToNumber(), 100);
    EXPECT_EQ(lua->DoStringResults("return RuntimeAtlas.Atlas.Capacity")[0].ToNumber(), 16);
    EXPECT_EQ(type("a.MainTexture"), "userdata");
    EXPECT_EQ(lua->DoStringResults("return a.MainTexture.width")[0].ToNumber(), 64);
    // The atlas is destroyed explicitly, then the last reference is dropped and collected while
    // the engine is still running.
    lua->DoString("a:Destroy() a = nil collectgarbage()");
    for (const char* hidden : {"RtxAssetsCollecter", "LanguageImage", "UIImageStaticCtrl", "ListQuickRemove", "RectPacker",
                               "UISpriteCollection"})
        EXPECT_EQ(type(hidden), "nil") << hidden;
    // An atlas's collections read as behaviours; only collections are stored back.
    auto* atlasGo = GameObject::Create("AtlasHook");
    auto* hook = atlasGo->AddComponent<UIRuntimeAtlas>();
    auto* col = GameObject::Create("Group")->AddComponent<UISpriteCollection>();
    hook->Collections = {engine::Ref<UISpriteCollection>(col)};
    lua->Set("hook", hook);
    // Handed over as a plain behaviour, so Lua may put it in the list although it is not a
    // collection.
    lua->Set("other", static_cast<engine::Behaviour*>(helper));
    // The length operator binds tighter than the concatenation, and Lua counts from 1: the length
    // 1 followed by the name "Group".
    EXPECT_EQ(lua->DoStringResults("return #hook.Collections .. hook.Collections[1].gameObject.name")[0].ToString(), "1Group");
    // The behaviour that is not a collection becomes an empty reference, and its slot is kept so
    // that the third entry stays third.
    lua->DoString("local c = hook.Collections hook.Collections = {c[1], other, c[1]}");
    ASSERT_EQ(hook->Collections.size(), 3u);
    EXPECT_EQ(hook->Collections[0].Get(), col);
    EXPECT_EQ(hook->Collections[1].Get(), nullptr);
    EXPECT_EQ(hook->Collections[2].Get(), col);
    // Lua's references to the engine objects are given up before TearDown takes both sides apart.
    lua->DoString("hook = nil other = nil collectgarbage()");
}

}  // namespace
