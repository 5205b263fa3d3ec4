/*
 * Drives LuaBehaviour through a running Lua host and real engine widgets, and judges it by what
 * scripts and listeners observe. A typical test starts the host, publishes a behaviour as the
 * global lb and its widgets under w_ names, binds functions from Lua and then presses, toggles or
 * holds the widget. Script notes and the click hooks end up in one comma-joined event string, so a
 * single comparison checks order, count and arguments together. Injection tests read the filled
 * tables back instead, and pool counts show whether the wrappers of Lua functions are returned.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/script/Manager/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

using namespace krel::test;
using Tovrel::LuaBehaviour;
using Tovrel::LuaFieldPair;
using Tovrel::LuaFieldType;

namespace {

// Shared helpers for the binding and injection tests. Widget and Behaviour store Lua globals, so
// the tests that call them start the host first, with StartLua or StartWithSounds.
class LuaBehaviourTest : public PanelFixture {
protected:
    // An object with a button (or toggle, slider, input field) and a behaviour "BagPanel" published as `lb`.
    template <class W>
    engine::GameObject* Widget(const char* name) {
        // The name serves twice: scripts read it back through go.name, and the global gets a
        // prefix. Widget("btn") is reached as w_btn but shows up in the events as btn.
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<W>();
        SetGlobal(std::string("w_") + name, go);
        return go;
    }
    // The object's name decides which Lua table the behaviour uses, by the rule checked in
    // TableNameRule. A second call overwrites lb, after which the earlier behaviour can be reached
    // only through the returned pointer.
    LuaBehaviour* Behaviour(const char* name = "BagPanel") {
        auto* go = engine::GameObject::Create(name);
        auto* b = go->AddComponent<LuaBehaviour>();
        SetGlobal("lb", b);
        return b;
    }
    // Presses the button directly, without pointer events and without advancing a frame, so two
    // calls in a row fall into the same frame.
    static void Click(engine::GameObject* go) { go->GetComponent<engine::Button>()->Press(); }

    // The Lua host over a sound table of rows 201 and 305 (one clip in the sound-effect bundle), and the sound
    // manager initialised on it.
    AudioManager* StartWithSounds() {
        // The clip lasts half a second. Tests that read the playing sources must do so before that
        // much time has been stepped.
        sources.Write("audio/click.audioclip", R"({"length": 0.5})");
        const std::string table = R"([["id", "priority", "sound_type", "ctrl_fadein", "ctrl_fadeout", "ctrl_bgm",
            "ctrl_time", "content"],
            [201, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 1, "volume": 100}]],
            [305, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 1, "volume": 100}]]])";
        StartLua("", {{"config/client/AudioConfig.json", table}},
                 nlohmann::json::parse(R"({"bundles": [{"name": "se", "assets": [{"file": "audio/click.audioclip"}]}],
                                           "configs": {"folder": "config"}})"));
        // The bundle arrives through a callback while the loop runs, so the flag is polled under a
        // bound. The sound manager is created only afterwards, when the clip's bundle is already
        // there.
        auto* loader = KrelGame::AssetBundleModule::AssetBundleManager::loader.get();
        bool loaded = false;
        loader->LoadAssetBundle("se.quorl3d", std::string(KrelGame::AssetBundleModule::AssetBundleLoader::RootReference),
                                KrelGame::AssetBundleModule::LoadedABType::NONE,
                                [&](std::shared_ptr<KrelGame::AssetBundleModule::LoadedAB>) { loaded = true; });
        EXPECT_TRUE(loop().StepUntil([&] { return loaded; }, 20));
        loader->ChangeUnloadMode("se.quorl3d", false);  // as the content's preload rule says
        auto* audio = AppFacade::Instance().AddManager<AudioManager>("AudioMgr");
        audio->Init();
        audio->SetSEVolume(1);
        return audio;
    }
    // The table ids of the sound effects the manager plays, in the order they started.
    static std::vector<int32_t> PlayedIds(AudioManager* audio) {
        // Only sources that are still playing can be reported. The caller steps no frame between
        // its clicks and this call, so both half-second clips are still listed.
        std::vector<int32_t> ids;
        for (engine::AudioSource* s : audio->GetAcitveAudioSourcesByType(SoundType::SE)) {
            EXPECT_TRUE(s->isPlaying());
            ids.push_back(audio->GetPlayingInfo(s)->Id);
        }
        return ids;
    }
};

// The name is cut right after its last "Panel". "TopPanelBagPanelX" therefore loses only the X and
// keeps the first "Panel" inside it, while a name without that word, or an empty one, stays as it
// is.
TEST_F(LuaBehaviourTest, TableNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"BagPanel", "BagPanel"},
        {"BagPanel(Clone)", "BagPanel"},
        {"BagPanel_2", "BagPanel"},
        {"Bag", "Bag"},
        {"TopPanelBagPanelX", "TopPanelBagPanel"},
        {"", ""},
    };
    for (auto [name, table] : cases) EXPECT_EQ(LuaBehaviour::TableNameOf(name), table) << name;
}

// The table is looked up by the shortened name, yet Awake and the destroy callback both get the
// object's full name, "(Clone)" included.
TEST_F(LuaBehaviourTest, LifeCycleReachesThePanelTableInOrder) {
    StartLua(R"(
BagPanel = {}
function BagPanel.Awake(go) note("Awake:" .. go.name) end
function BagPanel.OnEnable() note("OnEnable") end
function BagPanel.Start() note("Start") end
function BagPanel.OnDisable() note("OnDisable") end
function BagPanel.OnDestroy() note("OnDestroy") end
)");
    LuaBehaviour* b = Behaviour("BagPanel(Clone)");
    std::string destroyed;
    b->onLuaBehavDestroy = [&](std::string name) { destroyed = name; };
    Step();
    // Deactivating first separates the two ends of the cycle: OnDisable comes from this line, and
    // the destruction that follows must add OnDestroy without a second OnDisable.
    b->gameObject()->SetActive(false);
    engine::Object::Destroy(b->gameObject());
    // Destruction takes effect with the next frame, so the events are read only after this step.
    Step();
    EXPECT_EQ(Events(), "Awake:BagPanel(Clone),OnEnable,Start,OnDisable,OnDestroy");
    EXPECT_EQ(destroyed, "BagPanel(Clone)");
}

// A panel without a Lua table is legal: its callbacks are skipped without an error. Only an
// auto-injecting behaviour needs the table, because it has to fill it.
TEST_F(LuaBehaviourTest, MissingTableIsSilentAndAutoInjectStopsBeforeAwake) {
    StartLua();
    LuaBehaviour* b = Behaviour("GonePanel");
    Step();
    EXPECT_TRUE(b->self() == nullptr);
    engine::Object::Destroy(b->gameObject());
    Step();
    EXPECT_EQ(Events(), "");

    // AutoInject set in the template: the missing table ends the creation callback.
    WriteTemplate("UIPrefab/LostPanel", R"({"name":"LostPanel","components":[{"type":"LuaBehaviour","fields":{"AutoInject":true}}]})");
    Lua("LostPanel = nil");
    auto* proto = engine::Resources::Load<engine::GameObject>("UIPrefab/LostPanel");
    ASSERT_NE(proto, nullptr);
    // Injecting a null table throws, as SameTableOnceAndTheLastTableOnly checks directly. Here the
    // error is raised while the copy is being created, and it must end up in the log instead of
    // leaving Instantiate.
    engine::Instantiate(proto);
    EXPECT_TRUE(Logged("table")) << "the argument-null error is logged";
    EXPECT_EQ(Events(), "");
}

// Fixes the order for an unthrottled click: hook, sound, function, hook. The script function thus
// runs after the sound has started, and the closing hook sees its effects.
TEST_F(LuaBehaviourTest, ClickRunsBeforeClickSoundFunctionAfterClickEveryTime) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    Lua(R"(lb:AddClick(w_btn, function(go) note("func:" .. go.name) end))");
    Click(btn);
    Click(btn);  // same frame, no throttling
    EXPECT_EQ(Events(), "BeforeClick,sound,func:btn,AfterClick,BeforeClick,sound,func:btn,AfterClick");
    // Clicking adds no records; the single entry belongs to the one binding.
    EXPECT_EQ(b->buttons.size(), 1u);
}

// The optional arguments are told apart by type. A boolean after the function starts the throttle
// pair and is not passed on, a table becomes the self argument in front of the object, and a
// further value follows the object. A toggle appends its new state at the very end.
TEST_F(LuaBehaviourTest, ArgumentsOfTheSixClickForms) {
    StartLua("me = {tag = 'self'}");
    Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    auto* tgl = Widget<engine::Toggle>("tgl");
    const std::pair<const char*, const char*> cases[] = {
        {"(W, f)", "btn|"},
        {"(W, f, false, 0)", "btn|"},
        {"(W, f, me)", "self|btn|"},
        {"(W, f, me, false, 0)", "self|btn|"},
        {"(W, f, me, 7)", "self|btn|7|"},
        {"(W, f, me, 7, false, 0)", "self|btn|7|"},
    };
    // Joins every argument it receives, counting with select("#") so that a nil would show up as
    // "nil|" as well. An extra or misplaced argument therefore changes the string.
    Lua(R"(
function f(...)
  local out = ""
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    if type(v) == "table" then out = out .. v.tag .. "|"
    elseif type(v) == "userdata" then out = out .. v.name .. "|"
    else out = out .. tostring(v) .. "|" end
  end
  last = out
end)");
    for (auto [args, want] : cases) {
        std::string call = args;
        call.replace(call.find('W'), 1, "w_btn");
        // Clearing last keeps a click that calls nothing from passing on the previous case's
        // result. Binding again on the same widget replaces the former case, so only one function
        // answers.
        Lua("last = nil lb:AddClick" + call);
        Click(btn);
        EXPECT_EQ(Eval("last").ToString(), want) << args;
        call = args;
        call.replace(call.find('W'), 1, "w_tgl");
        Lua("last = nil lb:AddClick" + call);
        // Switching to the opposite state guarantees a change in each pass. The expected ending is
        // read from the toggle afterwards: for (W, f, me, 7) switched on, it is
        // "self|tgl|7|true|".
        tgl->GetComponent<engine::Toggle>()->SetIsOn(!tgl->GetComponent<engine::Toggle>()->isOn());
        std::string toggled = std::string(want);
        toggled.replace(toggled.find("btn"), 3, "tgl");
        toggled += tgl->GetComponent<engine::Toggle>()->isOn() ? "true|" : "false|";
        EXPECT_EQ(Eval("last").ToString(), toggled) << args;
    }
}

TEST_F(LuaBehaviourTest, SecondBindingReplacesTheFirstAndReleasesIt) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    Lua(R"(first = function() note("first") end lb:AddClick(w_btn, first))");
    // This copy outlives the binding and serves as a probe. The Lua global still holds the
    // function itself, so a dead handle means that the reference was released, not that the
    // function was collected.
    engine::lua::LuaFunction first = b->buttons.begin()->second.fun->Func;
    ASSERT_TRUE(first.IsAlive());
    // Counted while the first wrapper is in use. Rebinding returns that wrapper and takes one, so
    // the count must come out unchanged; a higher or lower number means an unbalanced exchange.
    const size_t pooled = DelayLuaFun::Pool().CountInactive();
    Lua(R"(lb:AddClick(w_btn, function() note("second") end))");
    EXPECT_FALSE(first.IsAlive()) << "the first function's reference is released";
    EXPECT_EQ(DelayLuaFun::Pool().CountInactive(), pooled) << "one wrapper back, one taken";
    ClearEvents();
    Click(btn);
    EXPECT_EQ(Events(), "BeforeClick,sound,second,AfterClick");
    // The replaced binding must also take its listener off the button, or one press would run two.
    EXPECT_EQ(btn->GetComponent<engine::Button>()->onClick().listenerCount(), 1u);
}

// With throttling on, the function runs before BeforeClick and the sound, unlike the plain click
// order. With an interval of 1, the switch at about 2.0 calls, the one at 2.5 is swallowed, and
// the one at 3.1 calls again.
TEST_F(LuaBehaviourTest, ThrottledToggleCallsOnceWithinTheInterval) {
    StartLua();
    Behaviour();
    auto* go = Widget<engine::Toggle>("tgl");
    auto* tgl = go->GetComponent<engine::Toggle>();
    Step(2.0);  // past the interval since time 0
    Lua(R"(lb:AddClick(w_tgl, function(go, on) note("func") end, true, 1))");
    tgl->SetIsOn(true);
    Step(0.5);
    tgl->SetIsOn(false);
    EXPECT_EQ(Events(), "func,BeforeClick,sound,AfterClick") << "the second switch raises nothing";
    // This makes 1.1 since the accepted switch but only 0.6 since the refused one, so the test
    // also shows that a refused switch does not restart the interval.
    Step(0.6);
    tgl->SetIsOn(true);
    EXPECT_EQ(Events(), "func,BeforeClick,sound,AfterClick,func,BeforeClick,sound,AfterClick");
}

// While the cache is being cleared, a bound widget raises nothing at all, not even BeforeClick.
// Buttons and toggles log different messages, which is why both are tried.
TEST_F(LuaBehaviourTest, ClicksAreRefusedWhileResetting) {
    StartLua();
    Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    auto* tgl = Widget<engine::Toggle>("tgl");
    Lua(R"(lb:AddClick(w_btn, function() note("b") end) lb:AddClick(w_tgl, function() note("t") end))");
    Tovrel::GameManager::SetOnClearCache(true);
    Click(btn);
    tgl->GetComponent<engine::Toggle>()->SetIsOn(true);
    // The flag is set through a static function and does not belong to this test's objects, so it
    // is put back before the results are examined.
    Tovrel::GameManager::SetOnClearCache(false);
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(Logged("Current is logout invoking,forbid invoke click event"));
    EXPECT_TRUE(Logged("Current is logout invoking,forbid invoke click toggle event"));
}

// ClearClick hands the wrapper back to the pool but leaves the listener on the button. That
// listener must notice that its wrapper now serves another binding; otherwise pressing the old
// button would run the other panel's function.
TEST_F(LuaBehaviourTest, ClearedBindingNeverCallsAnotherPanelsFunction) {
    StartLua();
    LuaBehaviour* first = Behaviour("APanel");
    auto* btn = Widget<engine::Button>("btn");
    Lua(R"(lb:AddClick(w_btn, function() note("A") end))");
    DelayLuaFun* wrapper = first->buttons.begin()->second.fun;
    first->ClearClick();
    // The wrapper goes straight to another panel's binding.
    LuaBehaviour* second = Behaviour("BPanel");
    auto* other = Widget<engine::Button>("other");
    Lua(R"(lb:AddClick(w_other, function() note("B") end))");
    // This is the precondition of the whole test. With a different wrapper the old listener would
    // have nothing foreign to call, and the silence below would prove nothing.
    ASSERT_EQ(second->buttons.begin()->second.fun, wrapper) << "the pool hands the same wrapper out again";
    ClearEvents();
    Click(btn);  // the old listener is still on the button
    EXPECT_EQ(Events(), "");
    Click(other);
    EXPECT_EQ(Events(), "BeforeClick,sound,B,AfterClick");
}

// A null object or function must be turned away before anything is recorded. For long presses that
// includes the trigger component, which must not be left behind on the button.
TEST_F(LuaBehaviourTest, NullObjectsAndDeadFunctionsBindNothing) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    Lua(R"(
lb:AddClick(nil, function() end)
lb:AddClick(w_btn, nil)
lb:AddLongClick(nil, 1, function() end)
lb:AddLongClick(w_btn, 1, nil)
lb:AddValueChange(w_btn, nil)
lb:AddEndEdit(nil, function() end, {})
lb:RemoveClick(nil)
)");
    EXPECT_TRUE(b->buttons.empty());
    EXPECT_TRUE(b->buttons_long.empty());
    EXPECT_EQ(btn->GetComponent<LongPressEventTrigger>(), nullptr);
}

// An object with neither button nor toggle still gets a record and takes a wrapper from the pool,
// although nothing can ever click it. RemoveClick has to return that wrapper, hence one more in
// the pool afterwards.
TEST_F(LuaBehaviourTest, ObjectWithoutWidgetKeepsItsWrapperUntilRemoved) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    auto* plain = engine::GameObject::Create("plain");
    SetGlobal("w_plain", plain);
    Lua(R"(lb:AddClick(w_plain, function() note("x") end))");
    ASSERT_EQ(b->buttons.size(), 1u);
    const size_t pooled = DelayLuaFun::Pool().CountInactive();
    Lua("lb:RemoveClick(w_plain)");
    EXPECT_TRUE(b->buttons.empty());
    EXPECT_EQ(DelayLuaFun::Pool().CountInactive(), pooled + 1);
}

// The native form clears earlier listeners, keeps no entry in buttons and skips BeforeClick. Its
// sound comes from the sound manager, with id 201 unless the object carries a SoundID.
TEST_F(LuaBehaviourTest, NativeClickPlaysTheSoundAndRaisesOnlyAfterClick) {
    AudioManager* audio = StartWithSounds();
    LuaBehaviour* b = Behaviour();
    auto* btn = Widget<engine::Button>("btn");
    btn->GetComponent<engine::Button>()->onClick().AddListener([] { FAIL() << "earlier listeners are removed"; });
    int calls = 0;
    b->AddClick(btn, [&](engine::GameObject* go) {
        EXPECT_EQ(go, btn);
        ++calls;
    });
    Click(btn);
    // Added between two clicks without binding again: the second click already plays 305, so the
    // id is looked up at click time.
    btn->AddComponent<SoundID>()->soundID = 305;
    Click(btn);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Events(), "AfterClick,AfterClick");
    EXPECT_EQ(PlayedIds(audio), (std::vector<int32_t>{201, 305}));
    EXPECT_TRUE(b->buttons.empty());

    // A bound Lua click on an object with a sound id plays it through the manager, not the script sound.
    ClearEvents();
    // Binding from Lua also displaces the native listener, or a second AfterClick would appear.
    // The script's "sound" event is missing because the SoundID sends playback to the manager.
    Lua(R"(lb:AddClick(w_btn, function() note("f") end))");
    Click(btn);
    EXPECT_EQ(Events(), "BeforeClick,f,AfterClick");
    EXPECT_EQ(PlayedIds(audio).back(), 305);
}

TEST_F(LuaBehaviourTest, SliderAndInputFieldBindings) {
    StartLua("me = {tag = 'self'}");
    LuaBehaviour* b = Behaviour();
    auto* sl = Widget<engine::Slider>("sl");
    auto* in = Widget<engine::InputField>("in");
    // The slider's function gets the object and then the new value. The input field's function is
    // bound with a self table, so that table comes first, followed by the object and the text.
    Lua(R"(
lb:AddValueChange(w_sl, function(go, v) note(go.name .. "=" .. v) end)
lb:AddEndEdit(w_in, function(s, go, text) note(s.tag .. ":" .. go.name .. ":" .. text) end, me)
)");
    sl->GetComponent<engine::Slider>()->SetValue(0.5f);
    auto* field = in->GetComponent<engine::InputField>();
    // The field has to be active while text is typed, and deactivating it is what raises the
    // end-edit event.
    field->ActivateInputField();
    field->AppendText("hi");
    field->DeactivateInputField();
    EXPECT_EQ(Events(), "BeforeClick,sound,sl=0.5,AfterClick,BeforeClick,sound,self:in:hi,AfterClick");
    Lua("lb:RemoveValueChange(w_sl) lb:RemoveEndEdit(w_in)");
    EXPECT_TRUE(b->buttons_value_change.empty());
    EXPECT_TRUE(b->inputField_event.empty());
    EXPECT_EQ(sl->GetComponent<engine::Slider>()->onValueChanged().listenerCount(), 0u);
}

// ---- injection

class InjectTest : public LuaBehaviourTest {};

// Inject remembers only the table it filled last. A second call with A is skipped, so the deleted
// title stays nil; after B has been filled, A counts as new and gets its title back.
TEST_F(InjectTest, SameTableOnceAndTheLastTableOnly) {
    StartLua("A = {} B = {}");
    LuaBehaviour* b = Behaviour();
    b->Fields.push_back({"title", {}, "Bag", 0, LuaFieldType::String});
    Lua("lb:Inject(A)");
    EXPECT_EQ(Eval("A.title").ToString(), "Bag");
    // Besides the listed fields, the table receives the behaviour and its object under these two
    // fixed keys.
    EXPECT_TRUE(Eval("A.luabehaviour == lb").ToBool());
    EXPECT_TRUE(Eval("A.gameObject == lb.gameObject").ToBool());
    Lua("A.title = nil lb:Inject(A)");
    EXPECT_TRUE(Eval("A.title == nil").ToBool()) << "the same table is filled once";
    Lua("lb:Inject(B) lb:Inject(A)");
    EXPECT_EQ(Eval("A.title").ToString(), "Bag") << "A, B, A writes A twice";
    // A default-constructed table refers to nothing and is rejected by an exception, not ignored.
    EXPECT_THROW(b->Inject(engine::lua::LuaTable()), std::invalid_argument);
}

TEST_F(InjectTest, FieldKinds) {
    StartLua("T = {}");
    LuaBehaviour* b = Behaviour();
    auto* icon = engine::GameObject::Create("icon");
    // The type decides which slot of a field is read: the object reference, the string or the
    // number. A Boolean is true for any number other than zero, so 0.5 gives true and 0 gives
    // false. The LuaTable entry has all three slots filled and still writes nothing.
    b->Fields = {
        {"obj", engine::Ref<engine::Object>(icon), "", 0, LuaFieldType::GameObject},
        {"text", {}, "hello", 0, LuaFieldType::String},
        {"count", {}, "", 2.5f, LuaFieldType::Number},
        {"half", {}, "", 0.5f, LuaFieldType::Boolean},
        {"off", {}, "", 0, LuaFieldType::Boolean},
        {"tbl", engine::Ref<engine::Object>(icon), "x", 1, LuaFieldType::LuaTable},
        {"comp", engine::Ref<engine::Object>(icon->transform()), "", 0, LuaFieldType::Component},
    };
    Lua("lb:Inject(T)");
    EXPECT_EQ(Eval("T.obj.name").ToString(), "icon");
    EXPECT_EQ(Eval("T.text").ToString(), "hello");
    EXPECT_DOUBLE_EQ(Eval("T.count").ToNumber(), 2.5);
    EXPECT_TRUE(Eval("T.half == true").ToBool());
    EXPECT_TRUE(Eval("T.off == false").ToBool());
    EXPECT_TRUE(Eval("T.tbl == nil").ToBool()) << "a LuaTable field is never written";
    EXPECT_TRUE(Eval("T.comp == lb.gameObject.transform or T.comp ~= nil").ToBool());
    EXPECT_EQ(Eval("#lb.Fields").ToNumber(), 7);
    // Scripts index the list from one: entry 2 is "text" with "hello", whereas counting from zero
    // would land on "count" and its empty string.
    EXPECT_EQ(Eval("lb.Fields[2].V1").ToString(), "hello");
}

// Each stage injects into a fresh table, since a table that was filled last would be skipped and
// the changed flags would have no effect.
TEST_F(InjectTest, NestedBehavioursAndCycles) {
    StartLua("T = {} U = {} V = {}");
    LuaBehaviour* outer = Behaviour("OuterPanel");
    auto* innerGo = engine::GameObject::Create("Inner");
    auto* inner = innerGo->AddComponent<LuaBehaviour>();
    inner->Fields.push_back({"innerText", {}, "in", 0, LuaFieldType::String});
    outer->Fields.push_back({"inner", engine::Ref<engine::Object>(inner), "", 0, LuaFieldType::Component});

    outer->Inject(manager->Lua()->GetTable("T"));
    EXPECT_TRUE(Eval("T.innerText == nil").ToBool()) << "without InjectAllLuaBehaviours only the reference";
    EXPECT_TRUE(Eval("T.inner ~= nil").ToBool());

    // With this flag, the fields of a referenced behaviour are flattened into the outer one's
    // table: innerText lands directly in U.
    outer->InjectAllLuaBehaviours = true;
    outer->Inject(manager->Lua()->GetTable("U"));
    EXPECT_EQ(Eval("U.innerText").ToString(), "in");

    inner->AutoInject = true;
    // A cycle: the inner one points back at the outer one.
    inner->AutoInject = false;
    inner->Fields.push_back({"outer", engine::Ref<engine::Object>(outer), "", 0, LuaFieldType::Component});
    // The two behaviours now refer to each other. The call must return, and V must hold the inner
    // text as well as the reference back to the outer one.
    outer->Inject(manager->Lua()->GetTable("V"));
    EXPECT_EQ(Eval("V.innerText").ToString(), "in");
    EXPECT_TRUE(Eval("V.outer ~= nil").ToBool());

    // A behaviour that injects itself fills its own table, so the outer pass takes over just the
    // reference to it and leaves its fields out.
    inner->AutoInject = true;
    Lua("W = {}");
    outer->Inject(manager->Lua()->GetTable("W"));
    EXPECT_TRUE(Eval("W.innerText == nil and W.inner ~= nil").ToBool()) << "an auto-injecting behaviour keeps its fields";
}

TEST_F(InjectTest, TemplateFieldsPointIntoEachCopyAndAutoInjectRunsBeforeAwake) {
    StartLua(R"(
ShopPanel = {}
function ShopPanel.Awake(go) note(ShopPanel.gameObject == go and ShopPanel.title or "not injected") end
)");
    // The field lists are parallel columns, and one index across them forms one field. Index 0 is
    // title with the string "Shop"; index 3 is flag with the number 1, which reaches the table as
    // true. The refs name ids inside the template, here the child and its transform.
    WriteTemplate("UIPrefab/ShopPanel", R"({"id":1,"name":"ShopPanel",
        "components":[{"type":"LuaBehaviour","fields":{"AutoInject":true,
            "FieldsK":["title","icon","iconTransform","flag"],
            "FieldsV":[null,{"ref":10},{"ref":11},null],
            "FieldsV1":["Shop","","",""],
            "FieldsV2":[0,0,0,1],
            "FieldsT":[1,0,8,3]}}],
        "children":[{"id":10,"name":"Icon","transform":{"id":11}}]})");
    auto* proto = engine::Resources::Load<engine::GameObject>("UIPrefab/ShopPanel");
    ASSERT_NE(proto, nullptr);
    engine::GameObject* a = engine::Instantiate(proto);
    // No frame has been stepped yet, so Awake ran inside Instantiate, and the title it noted shows
    // that injection had already finished.
    EXPECT_EQ(Events(), "Shop");
    auto* b = a->GetComponent<LuaBehaviour>();
    ASSERT_EQ(b->Fields.size(), 4u);
    engine::GameObject* icon = a->transform()->Find("Icon")->gameObject();
    EXPECT_EQ(b->Fields[1].V.Get(), icon) << "the copy's reference points into the copy";
    EXPECT_EQ(b->Fields[2].V.Get(), icon->transform());
    EXPECT_TRUE(Eval("ShopPanel.flag == true and ShopPanel.icon.name == 'Icon'").ToBool());
    // Copies an instance instead of the template. References must be redirected again, so that the
    // second panel uses its own Icon and not the first one's.
    engine::GameObject* second = engine::Instantiate(a);
    EXPECT_EQ(second->GetComponent<LuaBehaviour>()->Fields[1].V.Get(), second->transform()->Find("Icon")->gameObject());
}

// ---- long-press bindings

TEST_F(LuaBehaviourTest, LongPressBindingsCallTheirFunctions) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    auto* go = engine::GameObject::Create("hold");
    SetGlobal("w_hold", go);
    // After the delay come the long, short and release functions and then one extra value, which
    // all three receive as their last argument.
    Lua(R"(lb:AddLongClick(w_hold, 0.5, function(g, d) note("long:" .. d) end,
                           function(g, d) note("short:" .. d) end,
                           function(g, d) note("up:" .. d) end, 9))");
    auto* trigger = go->GetComponent<LongPressEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_FLOAT_EQ(trigger->TimeDelay, 0.5f);
    EXPECT_FALSE(trigger->IsRepeat);
    EXPECT_EQ(b->buttons_long.size(), 1u);
    EXPECT_EQ(b->buttons_up.size(), 1u);
    EXPECT_EQ(b->buttons.size(), 1u) << "the short press goes through a wrapper";
    engine::PointerEventData e;
    Step(2.0);
    // Pressed and released with no frame between, so the delay of 0.5 is not reached and the
    // release counts as a short press. The short function runs before the release function.
    trigger->OnPointerDown(e);
    trigger->OnPointerUp(e);
    EXPECT_EQ(Events(), "short:9,AfterClick,up:9,AfterClick");
    ClearEvents();
    trigger->OnPointerDown(e);
    // Four steps of 0.25 hold the press for 1.0, beyond the delay of 0.5. The long function fires,
    // and the later release must not count as a short press too.
    Step(0.25, 4);
    trigger->OnPointerUp(e);
    EXPECT_EQ(Events(), "long:9,AfterClick,up:9,AfterClick") << "no sound and no BeforeClick";

    // The repeating form with self-less arguments; rebinding removes the old listeners first.
    ClearEvents();
    Lua(R"(lb:AddLongClick(w_hold, 0.2, 0.3, function(g) note("rep") end))");
    EXPECT_TRUE(trigger->IsRepeat);
    EXPECT_FLOAT_EQ(trigger->TimeInterval, 0.3f);
    EXPECT_TRUE(b->buttons.empty() && b->buttons_up.empty());
    trigger->OnPointerDown(e);
    // The hold lasts 1.0 with a delay of 0.2 and an interval of 0.3. Two calls fit an interval
    // counted from the previous call: one at the 0.25 step, one at 0.75, and the next due only at
    // 1.05.
    Step(0.25, 4);
    trigger->OnPointerUp(e);
    EXPECT_EQ(Events(), "rep,AfterClick,rep,AfterClick");

    // The self form.
    ClearEvents();
    // A table in the place of the release function selects the self form. The function gets the
    // table, the object and the extra value, so the note reads "s" followed by "x".
    Lua(R"(me = {tag = "s"} lb:AddLongClick(w_hold, 0.2, function(s, g, d) note(s.tag .. d) end, nil, me, "x"))");
    trigger->OnPointerDown(e);
    Step(0.25, 2);
    trigger->OnPointerUp(e);
    EXPECT_EQ(Events(), "sx,AfterClick");
}

TEST_F(LuaBehaviourTest, LongPressDownAndUpListenersWithoutFunctionsStillRaiseAfterClick) {
    StartLua();
    Behaviour();
    auto* go = engine::GameObject::Create("hold");
    SetGlobal("w_hold", go);
    // This form covers press-down and release, and both listeners are attached although their
    // functions are nil. Each raises AfterClick, giving two; the long function stays silent
    // because no time passes.
    Lua(R"(lb:AddLongClick(w_hold, 1, function() note("long") end, nil, nil, nil, true))");
    auto* trigger = go->GetComponent<LongPressEventTrigger>();
    engine::PointerEventData e;
    trigger->OnPointerDown(e);
    trigger->OnPointerUp(e);
    EXPECT_EQ(Events(), "AfterClick,AfterClick");
}

TEST_F(LuaBehaviourTest, TheSevenLongPressFormsResolveByCountAndType) {
    StartLua("me = {tag = 's'} function f() end");
    LuaBehaviour* b = Behaviour();
    auto* go = engine::GameObject::Create("hold");
    SetGlobal("w_hold", go);
    // One call form and the state it must leave behind. The three counts are the sizes of the
    // short-press, down and up records, and throttled is the flag expected on the short-press
    // wrapper.
    struct Case {
        const char* args;
        bool repeat;
        float interval;
        size_t wrappers, downs, ups;
        bool throttled;
    };
    // A number in third place selects a repeating form. Equal counts are settled by type: with six
    // arguments, a function in fifth place is the release function while a table is self; with
    // seven, a closing boolean turns throttling on while a 1 is merely passed along.
    const Case cases[] = {
        {"(w_hold, 0.5, f)", false, 0.1f, 0, 0, 0, false},
        {"(w_hold, 0.5, f, f, f, 1)", false, 0.1f, 1, 0, 1, false},
        {"(w_hold, 0.5, f, f, f, f, 1)", false, 0.1f, 1, 1, 1, false},
        {"(w_hold, 0.5, f, f, f, f, true)", false, 0.1f, 1, 1, 1, true},
        {"(w_hold, 0.5, 0.3, f)", true, 0.3f, 0, 0, 0, false},
        {"(w_hold, 0.5, 0.4, f, f, f, 1)", true, 0.4f, 1, 0, 1, false},
        {"(w_hold, 0.5, f, f, me, 1)", false, 0.1f, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // All cases share one object, so the previous short-press record is dropped first and the
        // sizes below describe this call alone.
        Lua("lb:RemoveClick(w_hold) lb:AddLongClick" + std::string(c.args));
        auto* t = go->GetComponent<LongPressEventTrigger>();
        ASSERT_NE(t, nullptr) << c.args;
        EXPECT_FLOAT_EQ(t->TimeDelay, 0.5f) << c.args;
        EXPECT_EQ(t->IsRepeat, c.repeat) << c.args;
        EXPECT_FLOAT_EQ(t->TimeInterval, c.interval) << c.args;
        EXPECT_EQ(b->buttons_long.size(), 1u) << c.args;
        EXPECT_EQ(b->buttons.size(), c.wrappers) << c.args;
        EXPECT_EQ(b->buttons_down.size(), c.downs) << c.args;
        EXPECT_EQ(b->buttons_up.size(), c.ups) << c.args;
        // Without a short-press function the map is empty and has no first element to look at.
        if (c.wrappers) {
            EXPECT_EQ(b->buttons.begin()->second.fun->EnableDelay, c.throttled) << c.args;
        }
        // Listeners left over from earlier cases would add up here, so a count of one also shows
        // that rebinding cleans up.
        EXPECT_EQ(t->OnLongPress.Count(), 1u) << c.args;
        EXPECT_EQ(t->OnPress.Count(), c.wrappers) << c.args;
        // Repeating forms store their interval on the shared trigger. Putting 0.1 back lets the
        // last case, which follows the one with 0.4, find the value it expects.
        t->TimeInterval = 0.1f;
    }
}

TEST_F(LuaBehaviourTest, LongPressTriggerScriptSurface) {
    StartLua();
    auto* go = engine::GameObject::Create("hold");
    auto* t = go->AddComponent<LongPressEventTrigger>();
    SetGlobal("t", t);
    // Scripts may pass nil as the event data. No behaviour is involved, so AfterClick does not
    // appear, and without a stepped frame the delay of 0.5 is never reached.
    Lua(R"(
t.TimeDelay = 0.5 t.TimeInterval = 0.2 t.IsRepeat = true
t.OnDown:Add(function() note("down") end)
t.OnUp:Add(function() note("up") end)
t.OnPress:Add(function() note("press") end)
t.OnLongPress:Add(function() note("long") end)
t:OnPointerDown(nil) t:OnPointerUp(nil) t:OnPointerExit(nil) t:OnPointerClick(nil)
)");
    EXPECT_FLOAT_EQ(t->TimeDelay, 0.5f);
    EXPECT_FLOAT_EQ(t->TimeInterval, 0.2f);
    EXPECT_TRUE(t->IsRepeat);
    EXPECT_EQ(Events(), "down,up") << "repeating: no press on up, and the click follows an up";
    EXPECT_TRUE(Eval("t.IsRepeat == true and type(t.OnPointerClick) == 'function'").ToBool());
}

// ---- sorting-layer multicast

TEST_F(LuaBehaviourTest, SortingLayerListenersHearEveryPanel) {
    StartLua();
    LuaBehaviour* b = Behaviour();
    std::vector<std::string> heard;
    // The listener list is static and outlives the behaviour, while this lambda refers to a local
    // vector. The handle is kept so that the listener can be removed before the test ends.
    auto h = LuaBehaviour::AddSortingLayerChangedListener(
        [&](engine::GameObject* go, std::string layer, int32_t order) { heard.push_back(go->name() + layer + std::to_string(order)); });
    // Removal needs the very same function value, hence the global fn. Script and native listeners
    // share the event: the script hears 3 only, the native one 3 and 4, and neither hears 5.
    Lua(R"(
fn = function(go, layer, order) note(layer .. order) end
Tovrel.LuaBehaviour.AddSortingLayerChangedListener(fn)
lb:OnSortingLayerChanged("UI", 3)
Tovrel.LuaBehaviour.RemoveSortingLayerChangedListener(fn)
lb:OnSortingLayerChanged("UI", 4)
)");
    LuaBehaviour::RemoveSortingLayerChangedListener(h);
    b->OnSortingLayerChanged("UI", 5);
    EXPECT_EQ(Events(), "UI3");
    EXPECT_EQ(heard, (std::vector<std::string>{"BagPanelUI3", "BagPanelUI4"}));
}

TEST_F(LuaBehaviourTest, ScriptSurface) {
    StartLua();
    Behaviour();
    const char* members[] = {"Inject", "AddClick", "RemoveClick", "ClearClick", "AddLongClick", "AddValueChange",
                             "RemoveValueChange", "AddEndEdit", "RemoveEndEdit", "OnSortingLayerChanged"};
    for (const char* m : members) EXPECT_TRUE(Eval(std::string("type(lb.") + m + ") == 'function'").ToBool()) << m;
    EXPECT_TRUE(Eval("lb.AutoInject == false and lb.InjectAllLuaBehaviours == false").ToBool());
    EXPECT_TRUE(Eval("Tovrel.LuaBehaviour.Interval == 1").ToBool());
    EXPECT_TRUE(Eval("type(Tovrel.LuaBehaviour.AddSortingLayerChangedListener) == 'function'").ToBool());
    EXPECT_TRUE(Eval("Tovrel.LuaBehaviour.onPanelSortingLayerChanged ~= nil").ToBool());
    // Reading a name that is not exported must raise an error, which makes pcall return false. A
    // plain nil would let the inner function succeed and fail the check.
    for (const char* native : {"self", "LuaTableName", "PlayButtonSound", "_AddClickFun", "OnBeforeClick", "ClearFileds"})
        EXPECT_FALSE(Eval(std::string("pcall(function() return lb.") + native + " end)").ToBool()) << native;
    // The delegate factories of the sub-module.
    Lua(R"(lb.onLuaBehavDestroy = Tovrel.LuaBehaviour.OnLuaBehavDestroy(function(name) note("gone:" .. name) end))");
    engine::Object::Destroy(engine::GameObject::Find("BagPanel"));
    Step();
    EXPECT_EQ(Events(), "gone:BagPanel");
    EXPECT_TRUE(Eval("type(Tovrel.LuaBehaviour.OnPanelSortingLayerChanged) == 'function'").ToBool());
}

}  // namespace
