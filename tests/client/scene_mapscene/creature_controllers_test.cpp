// Creature controllers: turning a creature by a sideways drag (seen directly or through a render-texture image),
// taps on one configured model, trigger contacts handed to the scripts, and the nearest-first hit order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/scene/MapScene/ColliderTriggerCtrl.h"
#include "client/scene/MapScene/RayHitComparer.h"
#include "client/scene/MapScene/ZindletRotateController.h"
#include "client/scene/MapScene/ZindletTapController.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/client/scene_mapscene/MapSceneFixture.h"

using namespace engine;
using krel::test::MapSceneFixture;

namespace {

// Plays touches and physics steps against the controllers and compares the notes their script
// callbacks leave with an expected string. CreatureTest adds a tilted creature and a whole-gesture
// helper to the map-scene fixture; tests of the tap and trigger controllers build their own
// objects instead. Callbacks append to one log that Events reads and ClearEvents empties, so a
// check made without clearing still sees the earlier notes. Start comes before any object or Lua
// global is made.
const Vector2 kCreatureAt{540, 1170};
const Vector2 kEmptyAt{540, 2100};

void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_GT(std::abs(Quaternion::Dot(a, b)), 0.99999f) << Quaternion::Angle(a, b) << " degrees apart";
}

class CreatureTest : public MapSceneFixture {
protected:
    // A creature tilted so that its own up axis is not the world's, with its body collider under the centre, and
    // a rotate controller whose callbacks record.
    ZindletRotateController* Rotator() {
        Start();
        creature = GameObject::Create("Creature");
        // With the 30 degree tilt, a turn about the world's up axis gives a different rotation
        // from one about the creature's own, so the comparisons can tell the two apart.
        creature->transform()->SetLocalRotation(Quaternion::Euler(Vector3(30, 0, 0)));
        Camera* main = Camera::main();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method returns a pointer.
        EXPECT_NE(main, nullptr);
        Ball("Body", kCreatureAt, 10, 0, creature, main, 1.0f);
        auto* r = GameObject::Create("Rotator")->AddComponent<ZindletRotateController>();
        r->rotateGameObject = creature;
        SetGlobal("rot", r);
        // Both functions write to the shared log, so one string shows which callbacks ran, in what
        // order and with which object. The global rot has to be set first, as the chunk looks it
        // up.
        Lua("rot:AddBeginDrgEvent(function(go) note('begin:' .. name(go)) end); "
            "rot:AddDrgEndEvent(function(go) note('end:' .. name(go)) end)");
        loop().Step(kDt);
        return r;
    }
    // Plays press, one move and release. Tests that look at the controller in mid-gesture call the
    // three steps themselves.
    void Drag(Vector2 from, float dx) {
        Down(from);
        MoveTo(from + Vector2(dx, 0));
        Up();
    }

    // Null until Rotator runs; tests that build their own scene leave it so.
    GameObject* creature = nullptr;
};

TEST_F(CreatureTest, AHundredPixelDragTurnsTheCreatureByMinusFortyDegreesAboutItsOwnUpAxis) {
    ZindletRotateController* r = Rotator();
    // Expected rotations are built from this value by multiplying on the right, which turns about
    // the creature's local axis; multiplying on the left would turn about the world's.
    const Quaternion start = creature->transform()->localRotation();
    Down(kCreatureAt);
    EXPECT_TRUE(r->isOnGameObject);
    MoveTo(kCreatureAt + Vector2(100, 0));
    ExpectSameRotation(creature->transform()->localRotation(), start * Quaternion::AngleAxis(-40, Vector3::up));
    // The turn follows the total distance from the press: 100 pixels give -40 degrees, and the 50
    // more make 150 pixels and -60, at -0.4 degrees per pixel.
    MoveTo(kCreatureAt + Vector2(150, 0));
    ExpectSameRotation(creature->transform()->localRotation(), start * Quaternion::AngleAxis(-60, Vector3::up));
    Up();
    EXPECT_EQ(Events(), "begin:Creature,end:Creature");
    EXPECT_FALSE(r->isOnGameObject);
    EXPECT_FALSE(r->_startBeginDrag);
    // A drag that starts beside the creature turns nothing and calls nothing.
    ClearEvents();
    // The same 100 pixels that turned the creature before; only the starting point differs, so the
    // angle must still be -60.
    Drag(kEmptyAt, 100);
    EXPECT_EQ(Events(), "");
    ExpectSameRotation(creature->transform()->localRotation(), start * Quaternion::AngleAxis(-60, Vector3::up));
}

TEST_F(CreatureTest, ADragThatBeganOverTheInterfaceTurnsOnlyWithPenetration) {
    ZindletRotateController* r = Rotator();
    // The panel's fractions enclose the middle of the screen, where the creature is, so the press
    // lands on both.
    UIArea("Panel", 0.3f, 0.4f, 0.7f, 0.6f, false);
    const Quaternion start = creature->transform()->localRotation();
    Drag(kCreatureAt, 100);
    ExpectSameRotation(creature->transform()->localRotation(), start);
    // The touch was on the creature: its end is still reported.
    EXPECT_EQ(Events(), "end:Creature");
    ClearEvents();
    // Set from Lua and read back in C++, which also shows that the script property reaches the
    // controller's own field.
    Lua("rot.penetrateQUIX = true");
    EXPECT_TRUE(r->penetrateQUIX);
    Drag(kCreatureAt, 100);
    ExpectSameRotation(creature->transform()->localRotation(), start * Quaternion::AngleAxis(-40, Vector3::up));
    EXPECT_EQ(Events(), "begin:Creature,end:Creature");
}

TEST_F(CreatureTest, ACreatureShownThroughARenderTextureImageTurnsWithTheInterfaceCamera) {
    ZindletRotateController* r = Rotator();
    Camera* uiCam = UIManager::GetInst()->UICamera();
    ASSERT_NE(uiCam, nullptr);
    const Vector2 at{540, 2000};
    GameObject* image = UIArea("RTImage", 0.2f, 0.8f, 0.8f, 0.9f, false);
    // The ball is placed for the interface camera, so a ray from that camera through the same
    // screen point can meet it.
    Ball("RTHit", at, 5, 0, image, uiCam, 1.0f);
    // The main camera sees nothing there.
    RaycastHit seen;
    // Guards the test: if the main camera could hit something here, a turn would not prove that
    // the interface camera was used.
    ASSERT_FALSE(Physics::Raycast(RayAt(at, Camera::main()), seen));
    Lua("rot.RTTextureObj = KrelEngine.GameObject.Find('RTImage')");
    const Quaternion start = creature->transform()->localRotation();
    // Set before the first drag so that the interface check cannot be what stops it. What remains
    // different between the two drags is CanUICamera.
    r->penetrateQUIX = true;  // the image itself is interface
    Drag(at, 100);
    ExpectSameRotation(creature->transform()->localRotation(), start);
    Lua("rot.CanUICamera = true");
    Drag(at, 100);
    ExpectSameRotation(creature->transform()->localRotation(), start * Quaternion::AngleAxis(-40, Vector3::up));
    // The log was not cleared between the drags, so a single begin and end pair also shows that
    // the first drag reported nothing.
    EXPECT_EQ(Events(), "begin:Creature,end:Creature");
}

TEST_F(CreatureTest, DisablingDropsBothFunctionsAndEnablingMakesNewRecognizers) {
    ZindletRotateController* r = Rotator();
    EXPECT_EQ(Registered(), 2u);
    auto oldPan = r->mPanRecognizer;
    // A table with weak keys does not keep its functions alive, and the locals end with the chunk.
    // After that the functions survive only while the controller holds them, which is what
    // Collected tells apart.
    Lua(R"(
weak = setmetatable({}, {__mode = 'k'})
local b, e = function() end, function() end
weak[b] = true; weak[e] = true
rot:AddBeginDrgEvent(b); rot:AddDrgEndEvent(e)
)");
    EXPECT_FALSE(Collected("weak"));
    Lua("rot.enabled = false");
    EXPECT_EQ(Registered(), 0u);
    EXPECT_TRUE(Collected("weak"));
    r->SetEnabled(true);
    EXPECT_EQ(Registered(), 2u);
    EXPECT_NE(r->mPanRecognizer, oldPan);
    // The recording functions from Rotator went with the disable as well, so this drag over the
    // creature leaves the log empty even though the recognizers are back.
    Drag(kCreatureAt, 100);
    EXPECT_EQ(Events(), "");
    // Cleared functions are gone for good; a destroyed controller holds none.
    Lua("weak = setmetatable({}, {__mode = 'k'}); local f = function() end; weak[f] = true; rot:AddDrgEndEvent(f)");
    // Releases the function while the controller stays enabled, unlike the disable above; the next
    // function is instead released by destroying the component.
    Lua("rot:ClearDragEvent()");
    EXPECT_TRUE(Collected("weak"));
    Lua("local f = function() end; weak[f] = true; rot:AddBeginDrgEvent(f)");
    Object::DestroyImmediate(r);
    EXPECT_TRUE(Collected("weak"));
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(CreatureTest, ATapCountsOnlyOnAChildOfTheTapModel) {
    Start(R"(function onClick(go) note('tap:' .. name(go)) end)");
    GameObject* pet = GameObject::Create("Pet");
    GameObject* other = GameObject::Create("Other");
    const Vector2 petAt{300, 1170}, otherAt{800, 1170};
    // All three balls are on the click layer, so the mask lets each through and only the parent
    // object decides which tap counts.
    Ball("PetBody", petAt, 10, kClick, pet);
    Ball("OtherBody", otherAt, 10, kClick, other);
    Ball("Loose", kEmptyAt, 10, kClick);
    auto* tap = GameObject::Create("Tapper")->AddComponent<ZindletTapController>();
    SetGlobal("tap", tap);
    // The field is a bit mask, not a layer index, hence the shift.
    Lua("tap.layer = " + std::to_string(1 << kClick) + "; tap.tapGameObject = KrelEngine.GameObject.Find('Pet')");
    EXPECT_EQ(Registered(), 1u);
    Tap(petAt);  // no function yet
    Lua("tap:AddClickEvent(onClick)");
    Tap(otherAt);
    Tap(kEmptyAt);
    Tap(petAt);
    // The callback receives the configured model, so the note says Pet although the ball that was
    // hit is PetBody.
    EXPECT_EQ(Events(), "tap:Pet");
    EXPECT_EQ(tap->GetCamera(), SceneCamera());
    // Over the interface only with penetration; without a function nothing.
    ClearEvents();
    // The panel covers the left half of the screen at middle height, which includes petAt. Of the
    // next three taps only the second has both penetration and a function, so exactly one note is
    // expected.
    UIArea("Panel", 0, 0.4f, 0.5f, 0.6f, false);
    Tap(petAt);
    Lua("tap.penetrateQUIX = true");
    Tap(petAt);
    Lua("tap:ClearClickEvent()");
    Tap(petAt);
    EXPECT_EQ(Events(), "tap:Pet");
    // The model destroyed reads as none: nothing is reported.
    Lua("tap:AddClickEvent(onClick)");
    Object::DestroyImmediate(pet);
    Tap(petAt);
    // The log still holds the note from before; an unchanged string means the last tap added
    // nothing, though a function and penetration were both set.
    EXPECT_EQ(Events(), "tap:Pet");
    tap->SetEnabled(false);
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(CreatureTest, TriggerContactsReachTheScriptsWithSelfFirstWhenSet) {
    // Each of onEnter and onExit takes either argument shape: with a second argument the first is
    // the Self table, otherwise the first is the other collider.
    Start(R"(
host = {tag = 'self'}
function onEnter(a, b) if b then note('enter:' .. a.tag .. ':' .. b.gameObject.name) else note('enter:' .. a.gameObject.name) end end
function onStay(a, b) note('stay') end
function onExit(a, b) if b then note('exit:' .. a.tag .. ':' .. b.gameObject.name) else note('exit:' .. a.gameObject.name) end end
)");
    GameObject* zone = GameObject::Create("Zone");
    auto* trigger = zone->AddComponent<SphereCollider>();
    trigger->SetRadius(1);
    trigger->SetIsTrigger(true);
    auto* ctrl = zone->AddComponent<ColliderTriggerCtrl>();
    ctrl->Self = Global("host").ToTable();
    ctrl->OnEnter = Global("onEnter").ToFunction();
    ctrl->OnStay = Global("onStay").ToFunction();
    ctrl->OnExit = Global("onExit").ToFunction();
    GameObject* walker = GameObject::Create("Walker");
    walker->AddComponent<Rigidbody>();
    walker->AddComponent<SphereCollider>()->SetRadius(0.5f);
    walker->transform()->SetPosition(Vector3(10, 0, 0));
    // A hair over one fixed step per frame, so that rounding never skips one.
    const float fixed = Time::fixedDeltaTime() * 1.001f;
    loop().Step(fixed);
    // The centres are now 0.5 apart, well inside the summed radii of 1.5; at x = 10 the spheres
    // are clear of each other.
    walker->transform()->SetPosition(Vector3(0.5f, 0, 0));
    // Three steps in contact give one enter and two stays; the single step after moving away gives
    // the exit.
    loop().StepFrames(3, fixed);
    walker->transform()->SetPosition(Vector3(10, 0, 0));
    loop().Step(fixed);
    EXPECT_EQ(Events(), "enter:self:Walker,stay,stay,exit:self:Walker");

    // Without Self the other collider comes first; an unset function is skipped.
    ClearEvents();
    ctrl->Self = nullptr;
    ctrl->OnStay = nullptr;
    walker->transform()->SetPosition(Vector3(0.5f, 0, 0));
    loop().StepFrames(3, fixed);
    walker->transform()->SetPosition(Vector3(10, 0, 0));
    loop().Step(fixed);
    EXPECT_EQ(Events(), "enter:Walker,exit:Walker");
    // Destroyed, it lets go of the script values.
    ctrl->Self = Global("host").ToTable();
    // Dropping the globals leaves the controller as the remaining holder. onStay is not put in the
    // weak table because OnStay was already set to null.
    Lua("weak = setmetatable({}, {__mode = 'k'}); weak[host] = true; weak[onEnter] = true; weak[onExit] = true; "
        "host, onEnter, onExit, onStay = nil, nil, nil, nil");
    EXPECT_FALSE(Collected("weak"));
    Object::DestroyImmediate(ctrl);
    EXPECT_TRUE(Collected("weak"));
}

TEST_F(CreatureTest, HitsSortNearestFirst) {
    std::vector<RaycastHit> hits(4);
    // The repeated 1 tests a tie: as a sort predicate the comparer must not order equal distances
    // before each other, and Compare must return 0 for them.
    const float distances[] = {3, 1, 2, 1};
    for (size_t i = 0; i < hits.size(); ++i) hits[i].distance = distances[i];
    std::stable_sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
    std::vector<float> got;
    for (const RaycastHit& h : hits) got.push_back(h.distance);
    EXPECT_EQ(got, (std::vector<float>{1, 1, 2, 3}));
    EXPECT_LT(RayHitComparer::Comparer.Compare(hits[0], hits[3]), 0);
    EXPECT_GT(RayHitComparer::Comparer.Compare(hits[3], hits[0]), 0);
    EXPECT_EQ(RayHitComparer::Comparer.Compare(hits[0], hits[1]), 0);
}

TEST_F(CreatureTest, ScriptsReachTheMembersTheControllersOffer) {
    Start();
    auto* r = GameObject::Create("R")->AddComponent<ZindletRotateController>();
    auto* t = GameObject::Create("T")->AddComponent<ZindletTapController>();
    SetGlobal("rot", r);
    SetGlobal("tap", t);
    for (const char* m : {"rot.AddBeginDrgEvent", "rot.AddDrgEndEvent", "rot.ClearDragEvent", "tap.AddClickEvent",
                          "tap.ClearClickEvent"})
        EXPECT_EQ(Eval(std::string("type(") + m + ")").ToString(), "function") << m;
    Lua("rot.rotateGameObject = KrelEngine.GameObject.Find('R'); rot.RTTextureObj = KrelEngine.GameObject.Find('T'); "
        "rot.CanUICamera = true; rot.penetrateQUIX = true; tap.layer = 12; "
        "tap.tapGameObject = KrelEngine.GameObject.Find('R'); tap.penetrateQUIX = true");
    // Both references were found by name from Lua and must be the very objects the C++ side made.
    EXPECT_EQ(r->rotateGameObject.Get(), r->gameObject());
    EXPECT_EQ(r->RTTextureObj.Get(), t->gameObject());
    EXPECT_TRUE(r->CanUICamera && r->penetrateQUIX && t->penetrateQUIX);
    EXPECT_EQ(t->layer, 12);
    EXPECT_EQ(Eval("tap.tapGameObject.name").ToString(), "R");
    for (const char* hidden : {"rot.mPanRecognizer", "rot.anyTouch", "rot.isOnGameObject", "rot._onBeginDragEvent",
                               "tap._camera", "tap._onClickEvent", "tap._tapRecognizer"})
        EXPECT_TRUE(Unreachable(hidden)) << hidden;
    // pcall turns the error raised for a non-function argument into a false first result, so the
    // script error does not end the test.
    auto r2 = manager->Lua()->DoStringResults("return pcall(function() rot:AddBeginDrgEvent(5) end)");
    ASSERT_FALSE(r2.empty());
    EXPECT_FALSE(r2[0].ToBool());
    // A destroyed model reads as none.
    Object::DestroyImmediate(r->gameObject());
    EXPECT_TRUE(Eval("tap.tapGameObject == nil").ToBool());
}

}  // namespace
