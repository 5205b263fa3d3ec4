// The model drag: a press picks a model under the finger, a pan drags it over a plane and reports what it crosses,
// the release drops it; taps report objects. Driven by injected touches on the virtual clock, with script callbacks.
#include <gtest/gtest.h>

#include "client/scene/MapScene/ModelDragCtrl.h"
#include "client/scene/MapScene/ModelDragImmediateCtrl.h"
#include "engine/math/Plane.h"
#include "tests/client/scene_mapscene/MapSceneFixture.h"

using namespace engine;
using krel::test::MapSceneFixture;

namespace {

const Vector2 kModelAt{540, 1170};
const Vector2 kFirstAt{540, 1600};
const Vector2 kSecondAt{540, 2000};
const Vector2 kEmptyAt{540, 700};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_LT(Vector3::Distance(a, b), 1e-3f) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                              << b.y << ", " << b.z << ")";
}

class ModelDragTest : public MapSceneFixture {
protected:
    // A model on the pick layer under the centre, two objects on the sweep layer further up the screen, a
    // controller whose plane passes through the model facing the camera, and every callback recording.
    template <class C = ModelDragCtrl>
    C* Scene(const std::string& script = "") {
        Start(script);
        model = Ball("Model", kModelAt, 10, kPick, nullptr, nullptr, 1.0f);
        Ball("First", kFirstAt, 20, kSweep);
        Ball("Second", kSecondAt, 20, kSweep);
        auto* ctrl = GameObject::Create("Drag")->AddComponent<C>();
        ctrl->SetEnabled(false);
        ctrl->PickTargetLayer = 1 << kPick;
        ctrl->SweepLayer = 1 << kSweep;
        ctrl->ClickLayer = 1 << kClick;
        ctrl->SetPlane(model->transform()->position(), -SceneCamera()->transform()->forward());
        ctrl->SetEnabled(true);
        SetGlobal("ctrl", static_cast<ModelDragCtrl*>(ctrl));
        Lua("ctrl.FstParam = 'P'; ctrl.OnPickTarget = rec('pick'); ctrl.OnDragging = rec('drag'); "
            "ctrl.OnSweepObject = rec('sweep'); ctrl.OnDragEnd = rec('end'); ctrl.OnClickObject = rec('click')");
        loop().Step(kDt);
        return ctrl;
    }
    // Where the camera's ray through `at` meets the controller's plane.
    Vector3 OnPlane(const ModelDragCtrl* ctrl, Vector2 at) {
        const Ray ray = RayAt(at);
        float enter = 0;
        EXPECT_TRUE(ctrl->_movePlane.Raycast(ray, enter));
        return ray.GetPoint(enter);
    }
    // Holds the finger on the model long enough for the press.
    void Press(Vector2 at = kModelAt) { Down(at, 4); }

    GameObject* model = nullptr;
};

TEST_F(ModelDragTest, APressPicksTheModelAndADragAcrossTwoObjectsReportsEachOnceThenNone) {
    ModelDragCtrl* ctrl = Scene();
    const Vector3 start = model->transform()->localPosition();
    Down(kModelAt);
    EXPECT_EQ(Events(), "");  // not before the press time
    loop().StepFrames(3, kDt);
    EXPECT_EQ(Events(), "pick:P:Model");
    EXPECT_EQ(ctrl->Target.Get(), model->transform());

    MoveTo(kFirstAt);
    ExpectNear(model->transform()->localPosition(), OnPlane(ctrl, kFirstAt));
    MoveTo(kFirstAt + Vector2(0, 5));
    MoveTo(kSecondAt);
    MoveTo(kEmptyAt);
    MoveTo(kEmptyAt + Vector2(0, -5));
    EXPECT_EQ(Events(), "pick:P:Model,drag:P:Model,sweep:P:First,drag:P:Model,drag:P:Model,sweep:P:Second,"
                        "drag:P:Model,sweep:P:none,drag:P:Model");
    ClearEvents();
    Up();
    // Dropped over nothing: back where it was picked, and the drop names no object.
    EXPECT_EQ(Events(), "end:P:none");
    ExpectNear(model->transform()->localPosition(), start);
    EXPECT_EQ(ctrl->Target.Get(), nullptr);
    EXPECT_EQ(ctrl->_prev.Get(), nullptr);
}

TEST_F(ModelDragTest, ReleasedOverASweptObjectTheModelStaysAndTheDropNamesIt) {
    ModelDragCtrl* ctrl = Scene();
    Press();
    MoveTo(kFirstAt);
    MoveTo(kFirstAt + Vector2(0, 5));
    ClearEvents();
    Up();
    EXPECT_EQ(Events(), "end:P:First");
    ExpectNear(model->transform()->localPosition(), OnPlane(ctrl, kFirstAt + Vector2(0, 5)));
    // The next drag starts afresh from where it was left.
    ClearEvents();
    const Vector3 left = model->transform()->localPosition();
    Press(kFirstAt + Vector2(0, 5));
    MoveTo(kEmptyAt);
    Up();
    EXPECT_EQ(Events(), "pick:P:Model,drag:P:Model,end:P:none");
    ExpectNear(model->transform()->localPosition(), left);
}

TEST_F(ModelDragTest, APressOnAButtonDoesNotPickTheModelBehindIt) {
    ModelDragCtrl* ctrl = Scene();
    GameObject* button = UIArea("Btn", 0.3f, 0.4f, 0.7f, 0.6f, true);
    Press();
    MoveTo(kFirstAt);
    Up();
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(ctrl->Target.Get(), nullptr);
    EXPECT_FALSE(ctrl->_fstIsTouchUI);  // cleared by the release
    Object::DestroyImmediate(button);
    Press();
    EXPECT_EQ(Events(), "pick:P:Model");
}

TEST_F(ModelDragTest, TapsOnTheClickLayerAreReportedUnlessTheyBeganOverTheInterface) {
    Scene();
    const Vector2 at{300, 900};
    Ball("Clicky", at, 15, kClick);
    Ball("NotClickable", kEmptyAt, 15, kPick);
    Tap(at);
    Tap(kEmptyAt);
    EXPECT_EQ(Events(), "click:P:Clicky");
    ClearEvents();
    UIArea("Panel", 0, 0, 1, 0.5f, false);
    Tap(at);
    EXPECT_EQ(Events(), "");
    // Without a click function nothing is called.
    Lua("ctrl.OnClickObject = nil");
    EXPECT_TRUE(Eval("ctrl.OnClickObject == nil").ToBool());
}

TEST_F(ModelDragTest, PlanePointsThatCannotBeComputedAreZero) {
    Start();
    auto* ctrl = GameObject::Create("Drag")->AddComponent<ModelDragCtrl>();
    Camera* cam = SceneCamera();
    const Vector3 eye = cam->transform()->position();
    const Vector3 ahead = RayAt(kModelAt).GetPoint(10);
    // The one-argument form faces down.
    ctrl->SetPlane(Vector3(1, 2, 3));
    EXPECT_EQ(ctrl->_movePlane.normal, Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(ctrl->_movePlane.distance, 2);
    struct Case {
        const char* what;
        Vector3 point, normal;
        bool zero;
    };
    const Vector3 back = -cam->transform()->forward();
    for (const Case& c : {Case{"facing the camera", ahead, back, false},
                          Case{"normal too short", ahead, Vector3(0, 0, 0.000009f), true},
                          Case{"parallel to the ray", ahead, cam->transform()->up(), true},
                          Case{"behind the camera", eye - cam->transform()->forward() * 5, back, true}}) {
        ctrl->SetPlane(c.point, c.normal);
        const Vector3 p = ctrl->GetPlanePoint(kModelAt);
        if (c.zero) EXPECT_EQ(p, Vector3(0, 0, 0)) << c.what;
        else ExpectNear(p, ahead);
    }
    // A short normal is not normalised into a direction.
    ctrl->SetPlane(ahead, Vector3(0, 0.000009f, 0));
    EXPECT_EQ(ctrl->_movePlane.normal, Vector3(0, 0, 0));
}

TEST_F(ModelDragTest, ClearKeepsTheClickFunctionAndDropsTheDrag) {
    ModelDragCtrl* ctrl = Scene();
    Press();
    ASSERT_EQ(ctrl->Target.Get(), model->transform());
    Lua("ctrl:Clear()");
    for (const char* f : {"OnPickTarget", "OnDragEnd", "OnSweepObject", "OnDragging"})
        EXPECT_TRUE(Eval(std::string("ctrl.") + f + " == nil").ToBool()) << f;
    EXPECT_EQ(Eval("type(ctrl.OnClickObject)").ToString(), "function");
    EXPECT_TRUE(Eval("ctrl.Target == nil").ToBool());
    EXPECT_FALSE(ctrl->_fstIsTouchUI);
    // The rest of the gesture drags nothing.
    ClearEvents();
    const Vector3 at = model->transform()->localPosition();
    MoveTo(kFirstAt);
    Up();
    EXPECT_EQ(Events(), "");
    ExpectNear(model->transform()->localPosition(), at);
}

TEST_F(ModelDragTest, ScriptsMayClearOrTakeOverTheDragFromInsideTheirCallbacks) {
    ModelDragCtrl* ctrl = Scene();
    const Vector3 start = model->transform()->localPosition();
    // Clearing inside the pick leaves the model where it is.
    Lua("ctrl.OnPickTarget = function(p, t) note('pick') ctrl:Clear() end");
    Press();
    EXPECT_EQ(Events(), "pick");
    ExpectNear(model->transform()->localPosition(), start);
    Up();
    // Disabling inside the sweep report takes every recognizer away; the drag goes no further.
    ClearEvents();
    Lua("ctrl.OnPickTarget = rec('pick'); ctrl.OnDragging = rec('drag'); ctrl.OnSweepObject = function(p, o) note('sweep') ctrl.enabled = false end");
    Press();
    MoveTo(kFirstAt);
    EXPECT_EQ(Registered(), 0u);
    MoveTo(kSecondAt);
    Up();
    EXPECT_EQ(Events(), "pick:P:Model,drag:P:Model,sweep");
    EXPECT_FALSE(Logged("Trying to remove gesture recognizer"));
    // Destroying the controller from its own callback ends the call safely.
    ctrl->SetEnabled(true);
    ClearEvents();
    Lua("ctrl.Target = nil; ctrl.OnDragging = function() note('drag') KrelEngine.Object.DestroyImmediate(ctrl) end");
    Press(kFirstAt);
    MoveTo(kSecondAt);
    MoveTo(kEmptyAt);
    Up();
    EXPECT_EQ(Events(), "pick:P:Model,drag");
}

TEST_F(ModelDragTest, ATargetDestroyedMidDragEndsAsADragWithoutATarget) {
    ModelDragCtrl* ctrl = Scene();
    Press();
    MoveTo(kFirstAt);
    ClearEvents();
    Object::DestroyImmediate(model);
    MoveTo(kSecondAt);
    Up();
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(ctrl->Target.Get(), nullptr);
    // A swept object destroyed under the finger reads as none.
    model = Ball("Model2", kModelAt, 10, kPick);
    Press();
    MoveTo(kFirstAt);
    Object::DestroyImmediate(GameObject::Find("First"));
    ClearEvents();
    Up();
    EXPECT_EQ(Events(), "end:P:none");
}

TEST_F(ModelDragTest, EmptyMasksRegisterNothingAndDisablingRemovesWhatEnablingRegistered) {
    Start();
    auto* ctrl = GameObject::Create("Drag")->AddComponent<ModelDragCtrl>();
    EXPECT_EQ(Registered(), 0u);
    struct Case {
        int32_t pick, sweep, click;
        size_t registered;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{1, 0, 0, 1}, Case{0, 1, 0, 2}, Case{1, 1, 1, 4}}) {
        ctrl->SetEnabled(false);
        ctrl->PickTargetLayer = c.pick;
        ctrl->SweepLayer = c.sweep;
        ctrl->ClickLayer = c.click;
        ctrl->SetEnabled(true);
        EXPECT_EQ(Registered(), c.registered);
        // Masks changed while enabled do not change what goes at the disable.
        ctrl->PickTargetLayer = 1 - c.pick;
        ctrl->SweepLayer = 1 - c.sweep;
        ctrl->ClickLayer = 1 - c.click;
        ctrl->SetEnabled(false);
        EXPECT_EQ(Registered(), 0u);
    }
    EXPECT_FALSE(Logged("Trying to remove gesture recognizer"));
}

TEST_F(ModelDragTest, TheImmediateDragPicksOnTheFirstPanMoveNeverOnAPress) {
    ModelDragImmediateCtrl* ctrl = Scene<ModelDragImmediateCtrl>();
    Down(kModelAt, 10);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(ctrl->Target.Get(), nullptr);
    Up();
    // The first move picks under the pan's location, later ones drag.
    Down(kModelAt);
    MoveTo(kModelAt + Vector2(0, 100));
    EXPECT_EQ(Events(), "pick:P:Model");
    ExpectNear(model->transform()->localPosition(), OnPlane(ctrl, kModelAt + Vector2(0, 100)));
    MoveTo(kFirstAt);
    Up();
    EXPECT_EQ(Events(), "pick:P:Model,drag:P:Model,sweep:P:First,end:P:First");
}

TEST_F(ModelDragTest, ThePressTimeComesFromTheTemplate) {
    Start();
    model = Ball("Model", kModelAt, 10, kPick);
    WriteTemplate("DragHost", R"({"id": 1, "name": "DragHost", "components": [{"type": "ModelDragCtrl", "id": 2,
        "fields": {"PickTargetLayer": 256, "SweepLayer": 512, "ClickLayer": 0, "_pressTime": 0.5}}]})");
    auto* prefab = Resources::Load<GameObject>("DragHost");
    ASSERT_NE(prefab, nullptr);
    auto* ctrl = Instantiate(prefab)->GetComponent<ModelDragCtrl>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->PickTargetLayer, 1 << kPick);
    EXPECT_EQ(Registered(), 3u);
    loop().Step(kDt);
    Down(kModelAt, 6);
    EXPECT_EQ(ctrl->Target.Get(), nullptr);
    loop().StepFrames(6, kDt);
    EXPECT_EQ(ctrl->Target.Get(), model->transform());
}

TEST_F(ModelDragTest, ScriptFunctionsAreHeldUntilDroppedAndARaisingOneIsLoggedWithItsTraceback) {
    ModelDragCtrl* ctrl = Scene();
    Lua(R"(
weak = setmetatable({}, {__mode = 'k'})
local function keep(f) weak[f] = true return f end
ctrl.OnDragging = keep(function() error('drag failed') end)
ctrl.OnPickTarget = keep(rec('pick'))
ctrl.OnClickObject = keep(rec('click'))
ctrl.FstParam = keep({})
)");
    EXPECT_FALSE(Collected("weak"));
    Press();
    MoveTo(kFirstAt);
    Up();
    // The failing drag report did not stop the sweep or the drop.
    EXPECT_NE(Events().find("sweep:table"), std::string::npos) << Events();
    EXPECT_NE(Events().find("end:table"), std::string::npos) << Events();
    EXPECT_TRUE(Logged("drag failed"));
    EXPECT_TRUE(Logged("stack traceback"));
    // Replacing one releases it; destroying the component releases the rest.
    Lua("ctrl.OnDragging = nil");
    Object::DestroyImmediate(ctrl->gameObject());
    EXPECT_TRUE(Collected("weak"));
}

TEST_F(ModelDragTest, ScriptsSeeTheirFieldsAndNotTheInternals) {
    Scene();
    for (const char* m : {"Clear", "SetPlane"}) EXPECT_EQ(Eval(std::string("type(ctrl.") + m + ")").ToString(), "function") << m;
    Lua("ctrl.PickTargetLayer = 3; ctrl.SweepLayer = 5; ctrl.ClickLayer = 7; ctrl._pressTime = 0.25; "
        "ctrl._fstIsTouchUI = true; ctrl.Target = KrelEngine.GameObject.Find('Model').transform");
    EXPECT_EQ(Eval("ctrl.PickTargetLayer + ctrl.SweepLayer + ctrl.ClickLayer").ToNumber(), 15);
    EXPECT_FLOAT_EQ(float(Eval("ctrl._pressTime").ToNumber()), 0.25f);
    EXPECT_TRUE(Eval("ctrl._fstIsTouchUI").ToBool());
    EXPECT_EQ(Eval("ctrl.Target.name").ToString(), "Model");
    EXPECT_EQ(Eval("ctrl.FstParam").ToString(), "P");
    for (const char* hidden : {"_panRecognizer", "_tapRecognizer", "_pressRecognizer", "_anyRecognizer", "_movePlane",
                               "_sceneCam", "_targetRawPos", "_rayRawPos", "_prev"})
        EXPECT_TRUE(Unreachable(std::string("ctrl.") + hidden)) << hidden;
    // Bad input gives an error to the script, never a crash.
    for (const char* bad : {"ctrl.OnDragging = 3", "ctrl:SetPlane('x')", "ctrl.Target = 'x'"}) {
        auto r = manager->Lua()->DoStringResults(std::string("return pcall(function() ") + bad + " end)");
        ASSERT_FALSE(r.empty());
        EXPECT_FALSE(r[0].ToBool()) << bad;
    }
    EXPECT_TRUE(Eval("ModelDragImmediateCtrl == nil and ColliderTriggerCtrl == nil").ToBool());
}

}  // namespace
