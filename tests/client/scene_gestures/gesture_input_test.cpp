// The script front ends of the gestures: keyed taps and touch pads, and named clicks, on a started Lua host with
// the interface root, the camera module's real camera and scene colliders on layers.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYInputManager.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/scene/Gestry/GestryForLua.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Camera.h"
#include "tests/client/ui_panels/PanelFixture.h"

using namespace engine;
using krel::test::PanelFixture;

namespace {

// Layer number that SetUp names "Everything". Balls go on it by default, so they fall inside the
// mask 1 << 8 = 256 that EveryLayer() then returns and that a tap added without a mask of its own
// uses.
constexpr int kEverything = 8;

// Tests call Start() before Ball() or UIArea(), because the first aims through the scene camera
// and the second hangs its object under the interface canvas. Camera module, layer names and
// recognizer list are reached through statics or singletons, so what a test changes there outlives
// its own objects unless it is reset.
class GestureInputTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        CameraModule::ResetForTests();
        // Runs after the base SetUp because it writes into that fixture's resource folder.
        // copy_file without options throws when the target already exists or its directory is
        // missing, so the folder has to be fresh for each test and already hold GameBase.
        std::filesystem::copy_file(krel::test::SourceDir() + "/sample/packaged/Resources/GameBase/CameraRig.prefab",
                                   resources.path() / "GameBase/CameraRig.prefab");
        LayerMask::SetLayerName(kEverything, "Everything");
    }
    void TearDown() override {
        // The static state is put back before the base fixture tears down the rest. Without
        // ResetLayers the name given to layer 8 would still be there for later tests, and
        // EveryLayer() depends on it.
        CameraModule::ResetForTests();
        LayerMask::ResetLayers();
        PanelFixture::TearDown();
    }
    // The Lua host with its game manager, and the gesture input manager on the Lua manager's object.
    GYInputManager* Start(const std::string& script = "") {
        // StartLua comes first since the manager used two lines below belongs to the started host,
        // and the script's globals are then defined before any gesture can call them. GetInst() is
        // called for its effect, its result being dropped. The returned component belongs to the
        // manager's object, so tests don't delete it.
        StartLua(script);
        UIManager::GetInst();
        return manager->gameObject()->AddComponent<GYInputManager>();
    }
    // A sphere `distance` along the scene camera's ray through `at`.
    GameObject* Ball(const std::string& name, float distance, int layer = kEverything, Vector2 at = {540, 1170}) {
        Camera* cam = GYInputManager::SceneCamera();
        EXPECT_NE(cam, nullptr);
        const Ray ray = cam->ScreenPointToRay(Vector3(at.x, at.y, 0));
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        // The distance is measured from the ray's origin to the sphere's centre; with a radius of
        // 0.25, a ball at 10 is first met at about 9.75.
        go->transform()->SetPosition(ray.origin() + ray.direction() * distance);
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return go;
    }
    // With both offsets zero the rectangle is exactly the anchor fractions of the canvas. (0,
    // 0)-(1, 0.25) on a screen 2340 high covers y from 0 to 585, so a tap at y = 300 lands on it
    // and one at the default y = 1170 doesn't.
    GameObject* UIArea(const char* name, float x0, float y0, float x1, float y1, bool button) {
        auto* go = GameObject::CreateWith<RectTransform>(name);
        go->transform()->SetParent(UIManager::UICanvasObj()->transform(), false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin({x0, y0});
        rt->SetAnchorMax({x1, y1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        go->AddComponent<Image>();
        if (button) go->AddComponent<Button>();
        // Brings the layout up to date at once, so the new rectangle is in place for a tap that
        // follows without a frame in between.
        Canvas::ForceUpdateCanvases();
        return go;
    }
    // Press and release each get their own loop step, so the recognizers see the finger down in
    // one frame and up in a later one. The default point is the middle of a 1080 x 2340 screen,
    // the same one Ball() aims through.
    void Tap(Vector2 at = {540, 1170}) {
        Input::BeginTouch(0, at);
        loop().Step(0.125);
        Input::EndTouch(0);
        loop().Step(0.125);
    }
    // Counts the recognizers held by Gestry, not the keys held by the input manager: a tap that
    // was added but not enabled isn't in this number.
    size_t Registered() { return Gestry::instance()->gestureRecognizers().size(); }
};

TEST_F(GestureInputTest, TheSceneCameraIsTheCameraModulesRealCamera) {
    Start();
    ASSERT_NE(CameraModule::Instance()->GetCamera(), nullptr);
    EXPECT_EQ(GYInputManager::SceneCamera(), CameraModule::Instance()->GetCamera());
    EXPECT_EQ(GYInputManager::UILayerId(), LayerMask::NameToLayer("UI"));
    EXPECT_EQ(GYInputManager::EveryLayer(), 1 << kEverything);
}

// Adding stores the tap under its key and enabling puts its recognizer into Gestry, so the first
// tap on the ball goes unheard.
TEST_F(GestureInputTest, ATapCallsNothingUntilEnabledAndRegistersOnce) {
    GYInputManager* m = Start();
    Ball("Target", 10);
    std::vector<std::string> hits;
    ASSERT_TRUE(m->AddTap("k", [&](Transform* t, Vector3) { hits.push_back(t->name()); }));
    Tap();
    EXPECT_TRUE(hits.empty());
    m->EnableTap("k", true);
    // Enabling again has to leave one recognizer, otherwise a single tap could report the target
    // twice.
    m->EnableTap("k", true);
    EXPECT_EQ(Registered(), 1u);
    Tap();
    EXPECT_EQ(hits, std::vector<std::string>{"Target"});
    m->EnableTap("k", false);
    // An unknown key is ignored: it neither fails nor registers anything, so the count stays at 0
    // after "k" was disabled.
    m->EnableTap("unknown", true);
    EXPECT_EQ(Registered(), 0u);
    Tap();
    EXPECT_EQ(hits.size(), 1u);
    m->RemoveTap("k");
    EXPECT_EQ(m->Tap("k"), nullptr);
}

TEST_F(GestureInputTest, SkipUIStopsTapsOnButtonsButLetsExcludedPanelsThrough) {
    GYInputManager* m = Start();
    UIArea("PassPanel", 0, 0.5f, 1, 1, false);  // upper half
    UIArea("Btn", 0, 0, 1, 0.25f, true);        // lower quarter
    Ball("Up", 10, kEverything, {540, 2000});
    Ball("Down", 10, kEverything, {540, 300});
    std::vector<std::string> hits;
    // The arguments after the callback are skipUI, the layer mask (nullopt leaves the default) and
    // the names of interface objects that don't block. Those names end up in a static list on the
    // recognizer base class, which is why the test reads them there and not from the tap.
    ASSERT_TRUE(m->AddTap("k", [&](Transform* t, Vector3) { hits.push_back(t->name()); }, true, std::nullopt,
                          {"PassPanel"}));
    m->EnableTap("k", true);
    EXPECT_EQ(GYAbstractGestureRecognizer::excludeUIModuleList(), std::vector<std::string>{"PassPanel"});
    Tap({540, 300});
    EXPECT_TRUE(hits.empty());
    Tap({540, 2000});
    EXPECT_EQ(hits, std::vector<std::string>{"Up"});
}

// The ball at 1200 lies on the ray and on the right layer, so distance alone keeps it from being
// hit. Each callback has its own counter, and a sum of 0 shows that neither ran.
TEST_F(GestureInputTest, TapsReachOnlyWithinAThousandUnitsAndHandOverTheNearestHitsFirst) {
    GYInputManager* m = Start();
    Ball("Far", 1200);
    int single = 0, all = 0;
    auto onTap = [&](Transform*, Vector3) { ++single; };
    auto onTaps = [&](const std::vector<Transform*>&, const std::vector<Vector3>&) { ++all; };
    m->AddTap("k", onTap, false, std::nullopt, {}, onTaps);
    m->EnableTap("k", true);
    Tap();
    EXPECT_EQ(single + all, 0);

    // Twenty on the ray, made farthest first: the sixteen nearest come, nearest first.
    for (int i = 20; i >= 1; --i) Ball("B" + std::to_string(i), float(i) * 2);
    std::vector<std::string> names;
    std::vector<Vector3> points;
    m->AddTap("all", nullptr, false, std::nullopt, {},
              [&](const std::vector<Transform*>& ts, const std::vector<Vector3>& ps) {
                  for (Transform* t : ts) names.push_back(t->name());
                  points = ps;
              });
    // Disabled so that the taps below are answered by "all" alone.
    m->EnableTap("k", false);
    m->EnableTap("all", true);
    Tap();
    ASSERT_EQ(names.size(), 16u);
    ASSERT_EQ(points.size(), 16u);
    // Ball Bi stands at distance 2i, so the kept ones are B1 at 2 up to B16 at 32, while B17 to
    // B20 at 34 to 40 are dropped. Creating them in reverse shows that the order comes from
    // distance, not from creation.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "B" + std::to_string(i + 1));
    const Vector3 eye = GYInputManager::SceneCamera()->transform()->position();
    // The points run parallel to the transforms, so the first point must also be nearer to the
    // camera than the last.
    EXPECT_LT(Vector3::Distance(eye, points[0]), Vector3::Distance(eye, points[15]));
    // A bigger buffer takes them all; it never shrinks and is capped.
    names.clear();
    GYInputManager::ChangeCacheSize(32);
    GYInputManager::ChangeCacheSize(8);
    // The request for 8 after 32 is ignored, which leaves room for all twenty balls in the next
    // tap.
    EXPECT_EQ(GYInputManager::CacheSize(), 32u);
    Tap();
    EXPECT_EQ(names.size(), 20u);
    GYInputManager::ChangeCacheSize(100000);
    EXPECT_EQ(GYInputManager::CacheSize(), 4096u);
    EXPECT_TRUE(Logged("[GYInputManager]ChangeCacheSize"));
}

// Resetting the layers undoes the name given in SetUp, so EveryLayer() becomes 0, a mask that
// matches no layer. The ball is on layer 0, and the explicit mask 1 << 0 = 1 still reaches it with
// the same tap, proving that the ball could be hit.
TEST_F(GestureInputTest, WithoutAnEverythingLayerADefaultTapHitsNothing) {
    LayerMask::ResetLayers();
    GYInputManager* m = Start();
    EXPECT_EQ(GYInputManager::EveryLayer(), 0);
    Ball("Target", 10, 0);
    int plain = 0, masked = 0;
    m->AddTap("plain", [&](Transform*, Vector3) { ++plain; });
    m->AddTap("masked", [&](Transform*, Vector3) { ++masked; }, false, 1 << 0);
    m->EnableTap("plain", true);
    m->EnableTap("masked", true);
    Tap();
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(masked, 1);
}

TEST_F(GestureInputTest, DuplicateKeysAreRefusedAndTheFirstRegistrationStays) {
    GYInputManager* m = Start();
    EXPECT_TRUE(m->AddTap("k", nullptr));
    // Kept for comparison after the refused second call: the same pointer means the stored tap was
    // not replaced. A null callback is accepted, so refusal depends on the key here.
    auto first = m->Tap("k");
    EXPECT_FALSE(m->AddTap("k", nullptr));
    EXPECT_TRUE(Logged("[GYInputManager]Tap添加重复Key：k"));
    EXPECT_EQ(m->Tap("k"), first);
    EXPECT_TRUE(m->AddTouchPad("p", nullptr, nullptr));
    EXPECT_FALSE(m->AddTouchPad("p", nullptr, nullptr));
    EXPECT_TRUE(Logged("[GYInputManager]TouchPad添加重复Key：p"));
}

TEST_F(GestureInputTest, ATouchPadWithoutARectangleCoversTheScreenAndKeepsItsBeginPosition) {
    GYInputManager* m = Start();
    std::vector<std::pair<Vector2, Vector2>> updates;
    int finished = 0;
    ASSERT_TRUE(m->AddTouchPad("pad", [&](Vector2 at, Vector2 begin) { updates.push_back({at, begin}); },
                               [&] { ++finished; }));
    m->EnableTouchPad("pad", true);
    for (Vector2 corner : {Vector2(1, 1), Vector2(1079, 2339)}) {
        updates.clear();
        Input::BeginTouch(0, corner);
        loop().Step(0.125);
        // Moves 100 units inward on both axes, so the finger stays on the screen: (1, 1) goes to
        // (101, 101), and (1079, 2339) goes to (979, 2239).
        Input::MoveTouch(0, corner + Vector2(-1, -1) * (corner.x > 500 ? 100.0f : -100.0f));
        loop().Step(0.125);
        // One update comes from the press and one from the move. The assertion stops the test
        // before the indexing below if there are fewer.
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(updates[0].second, corner);
        EXPECT_EQ(updates[1].second, corner);
        EXPECT_NE(updates[1].first, corner);
        EXPECT_TRUE(m->TouchPadInfoOf("pad")->Running);
        Input::EndTouch(0);
        loop().Step(0.125);
    }
    // One finish for each of the two lifted fingers. After the last one the pad's info is back at
    // rest, with Running false and BeginPos zero.
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(m->TouchPadInfoOf("pad")->Running);
    EXPECT_EQ(m->TouchPadInfoOf("pad")->BeginPos, Vector2(0, 0));
    // Clear takes every enabled recognizer off the manager.
    m->AddTap("k", nullptr);
    m->EnableTap("k", true);
    // The pad and the tap count alike, although the tap has no callback.
    EXPECT_EQ(Registered(), 2u);
    m->Clear();
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(m->TouchPad("pad"), nullptr);
}

TEST_F(GestureInputTest, ARecognizerLeftByADestroyedManagerCallsNothing) {
    GYInputManager* m = Start();
    Ball("Target", 10);
    int hits = 0;
    m->AddTap("k", [&](Transform*, Vector3) { ++hits; });
    m->EnableTap("k", true);
    // Immediate destruction takes effect without a loop step, so Inst() is already null on the
    // next line. From here on m dangles and must not be used.
    Object::DestroyImmediate(m);
    EXPECT_EQ(GYInputManager::Inst(), nullptr);
    // The recognizer outlives its manager inside Gestry, so the tap below does reach it; it has to
    // notice that the manager is gone and not call the stored function.
    EXPECT_EQ(Registered(), 1u);
    Tap();
    EXPECT_EQ(hits, 0);
}

TEST_F(GestureInputTest, ASecondInstanceDestroysItself) {
    GYInputManager* first = Start();
    EXPECT_EQ(GYInputManager::Inst(), first);
    // Held through a Ref because it reads null once the component is destroyed, which a raw
    // pointer could not show. The loop step gives the destruction time to happen.
    Ref<GYInputManager> second = GameObject::Create("Other")->AddComponent<GYInputManager>();
    loop().Step(0.125);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(GYInputManager::Inst(), first);
}

// The third script argument is told apart by its type: a boolean is skipUI, while a number is the
// layer mask with skipUI left out.
TEST_F(GestureInputTest, ScriptsRegisterTapsWithAnyOfTheOptionalArguments) {
    Start(R"(
hits = {}
function onTap(t, p) hits[#hits + 1] = t.name end
function onTaps(ts, ps) hits[#hits + 1] = #ts .. ":" .. ts[1].name end
)");
    Ball("Target", 10);
    Lua(R"(
local m = GYInputManager.Inst
ok1 = m:AddTap("skip", onTap, true)
ok2 = m:AddTap("mask", onTap, GYInputManager.EveryLayer)
ok3 = m:AddTap("all", nil, false, GYInputManager.EveryLayer, {"PassPanel"}, onTaps, 0.5, 1)
dup = m:AddTap("skip", onTap)
m:EnableTap("skip", true)
)");
    EXPECT_TRUE(Eval("ok1 and ok2 and ok3").ToBool());
    EXPECT_FALSE(Eval("dup").ToBool());
    Tap();
    // Three taps are registered, but just "skip" is enabled, so the ball is noted once.
    EXPECT_EQ(Eval("table.concat(hits, ',')").ToString(), "Target");
    Lua("hits = {}; local m = GYInputManager.Inst; m:EnableTap('skip', false); m:EnableTap('mask', true); m:EnableTap('all', true)");
    Tap();
    // "mask" notes the plain name and "all" notes the number of hits, a colon and the first name,
    // hence "1:Target".
    EXPECT_EQ(Eval("table.concat(hits, ',')").ToString(), "Target,1:Target");
    EXPECT_EQ(GYAbstractGestureRecognizer::excludeUIModuleList(), std::vector<std::string>{"PassPanel"});
    // A callback may take its own tap away and put another in its place.
    Lua(R"(
hits = {}
local m = GYInputManager.Inst
m:Clear()
m:AddTap("self", function(t) hits[#hits + 1] = "self"; m:RemoveTap("self"); m:AddTap("next", onTap, true); m:EnableTap("next", true) end)
m:EnableTap("self", true)
)");
    Tap();
    Tap();
    // The first tap runs "self", which removes itself and enables "next" from inside its own
    // callback. "next" must not answer that same tap; it answers the second one, and it is the one
    // recognizer left.
    EXPECT_EQ(Eval("table.concat(hits, ',')").ToString(), "self,Target");
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(GestureInputTest, ScriptArgumentsOfTheWrongTypeRaiseAnErrorAndRegisterNothing) {
    GYInputManager* m = Start();
    struct Case {
        const char* call;
        const char* message;
    };
    // Each call has one bad argument, with acceptable ones before it, so the message shows which
    // position was checked and under what name.
    for (const Case& c : {Case{"m:AddTap(1, f)", "key: string expected, got number"},
                          Case{"m:AddTap('a', 5)", "onTapTarget: function expected, got number"},
                          Case{"m:AddTap('b', f, 'yes')", "skipUI or layer: boolean or number expected, got string"},
                          Case{"m:AddTap('c', f, true, 'x')", "layer: number expected, got string"},
                          Case{"m:AddTap('d', f, true, 1, 'names')", "execludeUINames: table expected, got string"},
                          Case{"m:AddTap('e', f, true, 1, {3})", "execludeUINames: table of strings expected"},
                          Case{"m:AddTap('g', f, true, 1, nil, 7)", "onTapTargets: function expected, got number"},
                          Case{"m:AddTouchPad('p', 1, nil)", "onUpdate: function expected, got number"},
                          Case{"m:AddTouchPad('q', nil, nil, 3)", "rect: Rect expected, got number"},
                          Case{"GestryForLua.New():AddClick(3, f)", "name: string expected, got number"},
                          Case{"GestryForLua.New():AddClick('n', 3)", "luaFunction: function expected, got number"}}) {
        // pcall turns the raised error into a value that the chunk returns as text. The comparison
        // uses find, so the message may carry other text around it.
        auto r = manager->Lua()->DoStringResults(std::string("local m = GYInputManager.Inst; local f = function() end; "
                                                             "local ok, e = pcall(function() ") +
                                                 c.call + " end); return tostring(e)");
        ASSERT_FALSE(r.empty());
        EXPECT_NE(r[0].ToString().find(c.message), std::string::npos) << c.call << " -> " << r[0].ToString();
    }
    // No key may exist afterwards: the arguments are checked before anything is stored. The same
    // goes for the static exclusion list, which even the bad table {3} leaves empty.
    for (const char* key : {"a", "b", "c", "d", "e", "g"}) EXPECT_EQ(m->Tap(key), nullptr) << key;
    EXPECT_EQ(m->TouchPad("p"), nullptr);
    EXPECT_TRUE(GestryForLua::mTouches().empty());
    EXPECT_TRUE(GYAbstractGestureRecognizer::excludeUIModuleList().empty());
}

TEST_F(GestureInputTest, TheBoundMembersKeepTheirShape) {
    Start();
    for (const char* fn : {"AddTap", "RemoveTap", "EnableTap", "AddTouchPad", "RemoveTouchPad", "EnableTouchPad", "Clear",
                           "Equals"}) {
        EXPECT_EQ(Eval(std::string("type(GYInputManager.Inst.") + fn + ")").ToString(), "function") << fn;
    }
    EXPECT_EQ(Eval("type(GYInputManager.ChangeCacheSize)").ToString(), "function");
    EXPECT_EQ(Eval("type(GYInputManager.UILayerId)").ToString(), "number");
    EXPECT_EQ(Eval("type(GYInputManager.EveryLayer)").ToString(), "number");
    EXPECT_EQ(Eval("type(GYInputManager.SceneCamera)").ToString(), "userdata");
    // The static members can also be read through the instance and give an equal object.
    EXPECT_TRUE(Eval("GYInputManager.Inst.SceneCamera == GYInputManager.SceneCamera").ToBool());
    EXPECT_TRUE(Eval("GYInputManager.Inst == GYInputManager.Inst and GYInputManager.Inst:Equals(GYInputManager.Inst)").ToBool());
    // Runs a pad with an explicit Rect and a tap with a nil callback through add and remove, with
    // the pad enabled in between, then clears the manager when both are already gone.
    Lua("local t = GYInputManager.Inst; t:AddTouchPad('p', function() end, function() end, Rect(0, 0, 32, 18)); "
        "t:EnableTouchPad('p', true); t:RemoveTouchPad('p'); t:AddTap('k', nil); t:RemoveTap('k'); t:Clear()");
    for (const char* fn : {"AddClick", "RemoveClick", "SetMainCamera"})
        EXPECT_EQ(Eval(std::string("type(GestryForLua.New().") + fn + ")").ToString(), "function") << fn;
}

TEST_F(GestureInputTest, NamedClicksHandTheirFunctionTheObjectHit) {
    Start(R"(
clicked = {}
function onClick(go) clicked[#clicked + 1] = go.name end
)");
    Ball("Target", 10);
    UIArea("Btn", 0, 0, 1, 0.25f, true);
    // Placed behind the button, whose area reaches up to y = 585, so the tap at y = 200 would
    // report this ball if the interface didn't stop it.
    Ball("UnderButton", 10, kEverything, {540, 200});
    SetGlobal("cam", GYInputManager::SceneCamera()->gameObject());
    // No camera yet: nothing.
    Lua("g = GestryForLua.New(); g:AddClick('c', onClick)");
    Tap();
    EXPECT_EQ(Eval("#clicked").ToNumber(), 0);
    Lua("g:SetMainCamera(cam)");
    Tap();
    Tap({540, 200});  // over the interface
    EXPECT_EQ(Eval("table.concat(clicked, ',')").ToString(), "Target");
    // The name is taken, so the call raises an error, which pcall hands back as a value. The first
    // click stays registered, as the count of 1 shows.
    auto r = manager->Lua()->DoStringResults("local ok, e = pcall(function() g:AddClick('c', onClick) end); return e");
    ASSERT_FALSE(r.empty());
    EXPECT_NE(r[0].ToString().find("[GestryForLua]AddClick: name c is already in use"), std::string::npos);
    EXPECT_EQ(Registered(), 1u);
    Lua("g:RemoveClick('c')");
    EXPECT_EQ(Registered(), 0u);
    // Removing the name a second time is logged and leaves the count at 0. The last tap then adds
    // nothing to the one click recorded before.
    Lua("g:RemoveClick('c')");
    EXPECT_TRUE(Logged("Trying to remove gesture recognizer that has not been added: "));
    Tap();
    EXPECT_EQ(Eval("#clicked").ToNumber(), 1);
}

}  // namespace
