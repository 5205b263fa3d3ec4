// Display dolls: the holder placed at once, the model loaded as a pooled actor that follows it, releases during
// and after the load, render-texture dolls with their cameras, and the interface's player model and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "client/actor/Model/ShowUIModelBase.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "engine/content/RenderTexture.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/content/Resources.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/actor_model/ModelFixture.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Vector3;
using KrelGame::Resource::ResourceModule;

// Compares each axis on its own, so a failure names the one that is off. Angles are compared as
// plain numbers: 0 and 360 would count as different.
void Near(Vector3 a, Vector3 b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Gives the doll tests one common placement, with an offset, a turn and a scale that are all easy
// to recognise in the results.
class DollTest : public ModelFixture {
protected:
    DollControl* Make(const std::string& model, DollTypeEnum type, engine::Transform* root, int* calls,
                      bool uiShow = false) {
        // The scale is given in percent: 200 becomes a local scale of 2. The callback counts its
        // calls instead of setting a flag, so a second call would show. The counter is held by
        // pointer and must outlive the load.
        return DollControl::CreateDollAsync(model, 200, "Hero_doll", root, type, false, uiShow, false, {1, 0, 2},
                                            {0, 90, 0}, [calls](DollControl*) { ++*calls; }, false, 500, 500);
    }
};

TEST_F(DollTest, NoNameOrNoTypeNeverLoadsButTheHolderIsPlacedAtOnce) {
    struct Case {
        const char* model;
        DollTypeEnum type;
    } cases[] = {{"", DollTypeEnum::Player}, {"m01", DollTypeEnum::None}};
    // The parent stands away from the origin, so a local place can be told from a world place: 10
    // + 1 gives the 11 expected below.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    for (const Case& c : cases) {
        int calls = 0;
        engine::Ref<DollControl> doll = Make(c.model, c.type, parent->transform(), &calls);
        ASSERT_TRUE(doll.Get());
        Near(doll->transform()->position(), {11, 0, 2}, "local place under the parent");
        Near(doll->transform()->localEulerAngles(), {0, 90, 0});
        Near(doll->transform()->localScale(), {2, 2, 2});
        // An id of 0 means that no load is pending. Other tests read a nonzero id as a load in
        // progress.
        EXPECT_EQ(doll->m_LoadPrefabAsyncAndCreateActorCtrl_id, 0) << c.model;
        // A few frames in which a wrongly started load could finish and call back.
        Frames(5);
        EXPECT_EQ(calls, 0) << c.model;
        EXPECT_EQ(doll->ModelObj(), nullptr);
        doll->Release();
    }
}

// The model isn't moved by the holder's setter. Its place is brought up to date once per frame, so
// each check comes after a step.
TEST_F(DollTest, TheModelFollowsTheHolderUntilAMoverTakesIt) {
    int calls = 0;
    engine::Ref<DollControl> doll = Make("m01", DollTypeEnum::Player, nullptr, &calls);
    ASSERT_TRUE(Until([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    ASSERT_NE(doll->ModelObj(), nullptr);
    ASSERT_NE(doll->ActorCtrl(), nullptr);
    EXPECT_EQ(doll->ModelObj()->layer(), engine::LayerMask::NameToLayer("Character"));
    doll->transform()->SetPosition({5, 0, 5});
    Frames(1);
    Near(doll->ModelObj()->transform()->position(), {5, 0, 5});
    Near(doll->ModelObj()->transform()->localScale(), {2, 2, 2});

    // From here the model belongs to the mover: the holder goes to 7 while the model stays at 5.
    doll->IsCustomCtrlModel = true;
    doll->transform()->SetPosition({7, 0, 7});
    Frames(1);
    Near(doll->ModelObj()->transform()->position(), {5, 0, 5}, "the mover keeps it");
    doll->ModelObj()->transform()->SetPosition({9, 0, 1});
    // Handing control back moves the holder to the model within the call, before any frame.
    // Without that, the next frame would pull the model from (9, 0, 1) back to the holder's old
    // place at (7, 0, 7).
    doll->SetCustomCtrlModel(false, true);
    Near(doll->transform()->position(), {9, 0, 1}, "the holder comes to the model");
    Frames(1);
    Near(doll->ModelObj()->transform()->position(), {9, 0, 1});
    doll->Release();
}

// Covers both ways in which a doll can go away while its load is pending: its own Release and the
// destruction of its parent.
TEST_F(DollTest, AReleaseDuringTheLoadDestroysTheHolderAtOnceAndNothingCallsBack) {
    int calls = 0;
    GameObject* parent = GameObject::Create("Parent");
    engine::Ref<DollControl> doll = Make("m01", DollTypeEnum::Player, parent->transform(), &calls);
    ASSERT_NE(doll->m_LoadPrefabAsyncAndCreateActorCtrl_id, 0) << "the load is pending";
    doll->Release();
    EXPECT_FALSE(doll.Get()) << "not left under its parent";
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // The bundle's use can't be given back in the middle of the load, so the name is queued here
    // until ReDoReleaseResource runs.
    EXPECT_EQ(DollControl::m_needReleaseResourceName, std::vector<std::string>{"m01"});
    // Enough frames for the load to run its course, so a missing callback means that it was
    // cancelled and not merely late.
    Frames(10);
    EXPECT_EQ(calls, 0);
    // The search includes inactive objects, so an actor that was made and then put away would be
    // found as well.
    EXPECT_TRUE(GameObject::FindObjectsOfType<KrelGame::QuorlActorCtrl>(true).empty()) << "no actor was made";
    DollControl::ReDoReleaseResource();
    EXPECT_TRUE(DollControl::m_needReleaseResourceName.empty());
    // Either the entry is gone or its count has come down to zero. Both mean that nothing holds
    // the bundle any more.
    auto count = ResourceModule::GetPreloadCount("m01");
    EXPECT_TRUE(!count || count->count <= 0) << "the use taken by the load was given back";

    // Destroying the holder's parent while loading cancels the same way.
    engine::Ref<DollControl> again = Make("m02", DollTypeEnum::Player, parent->transform(), &calls);
    ASSERT_NE(again->m_LoadPrefabAsyncAndCreateActorCtrl_id, 0);
    // DestroyImmediate acts within the call, so the child doll can be checked without a frame. The
    // same counter is still 0 from the first half of the test.
    engine::DestroyImmediate(parent);
    EXPECT_FALSE(again.Get());
    Frames(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(DollTest, AReleaseAfterTheLoadReturnsTheActorAndRestoresAnInterfaceModel) {
    int calls = 0;
    engine::Ref<DollControl> doll = Make("m01", DollTypeEnum::UIShow, nullptr, &calls, true);
    EXPECT_EQ(doll->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
    ASSERT_TRUE(Until([&] { return calls > 0; }));
    // Kept as a reference, because the model must outlive the doll and its state is read after the
    // release.
    engine::Ref<GameObject> model = doll->ModelObj();
    ASSERT_TRUE(model.Get());
    EXPECT_EQ(model->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_FALSE(model->transform()->Find("Shadow")->gameObject()->activeSelf());
    doll->Release();
    EXPECT_FALSE(doll.Get());
    ASSERT_TRUE(model.Get()) << "pooled, not destroyed";
    EXPECT_FALSE(model->activeSelf()) << "back in its pool";
    // The actor goes back to a pool and may serve another doll next, so the interface's changes to
    // it have to be undone.
    EXPECT_EQ(model->layer(), engine::LayerMask::NameToLayer("Character"));
    // The template has the shadow and the collider switched off, so finding both on shows that the
    // release switches them on and doesn't just return to the template's values.
    EXPECT_TRUE(model->transform()->Find("Shadow")->gameObject()->activeSelf());
    EXPECT_TRUE(model->GetComponentInChildren<engine::BoxCollider>(true)->enabled());

    // Destroying an enabled loaded doll releases it too.
    engine::Ref<DollControl> other = Make("m02", DollTypeEnum::Player, nullptr, &calls);
    ASSERT_TRUE(Until([&] { return calls > 1; }));
    engine::Ref<GameObject> m2 = other->ModelObj();
    // Destroy takes effect later, unlike DestroyImmediate, so a frame has to pass before the model
    // is checked.
    engine::Destroy(other->gameObject());
    Frames(1);
    EXPECT_TRUE(!m2.Get() || !m2->activeSelf()) << "given back (a pool whose last use went is cleared)";
}

// Every render-texture doll gets its own camera, 10 units further along x than the last, so that
// dolls don't stand in each other's picture.
TEST_F(DollTest, RenderCamerasAreSpacedInCreationOrderAndRestartWhenNoneIsLeft) {
    auto make = [&] {
        return engine::Ref<DollControl>(DollControl::CreateDollAsync("m01", 100, "rt", nullptr, DollTypeEnum::UIShowRt,
                                                                     false, false, false, {}, {}, nullptr, true, 64,
                                                                     32));
    };
    // Cameras are found by the doll's instance id. -1 stands for "no camera" and can't be mistaken
    // for a place, as those start at 10.
    auto camX = [](DollControl* d) {
        GameObject* cam = RTCameraCtrl::GetRTCamreaObj(d->GetInstanceID());
        return cam ? cam->transform()->localPosition().x : -1.0f;
    };
    engine::Ref<DollControl> a = make(), b = make(), c = make();
    // No frame has run yet: the camera is there at once because the fixture has already loaded its
    // template.
    ASSERT_NE(RTCameraCtrl::GetRTCamreaObj(a->GetInstanceID()), nullptr);
    EXPECT_FLOAT_EQ(camX(a.Get()), 10);
    EXPECT_FLOAT_EQ(camX(b.Get()), 20);
    EXPECT_FLOAT_EQ(camX(c.Get()), 30);
    EXPECT_EQ(a->transform()->parent(), RTCameraCtrl::GetRTCamreaObj(a->GetInstanceID())->transform())
        << "without a root the camera holds the doll";
    EXPECT_EQ(RTCameraCtrl::GetRTCamreaObj(a->GetInstanceID())->transform()->localPosition().y, -200);
    a->Release();
    b->Release();
    c->Release();
    engine::Ref<DollControl> d = make();
    // With the last camera gone the numbering starts over, so the first new doll is back at 10.
    EXPECT_FLOAT_EQ(camX(d.Get()), 10);
    engine::Ref<DollControl> e = make(), f = make();
    d->Release();
    engine::Ref<DollControl> g = make();
    // d, e and f took 10, 20 and 30. Releasing d doesn't free its place while e and f remain, so g
    // gets 40 and not 10.
    EXPECT_FLOAT_EQ(camX(g.Get()), 40);
    // Releases the dolls still alive, so the count below has to come down to zero.
    for (auto* x : {e.Get(), f.Get(), g.Get()}) x->Release();
    EXPECT_EQ(RTCameraCtrl::CameraCount(), 0u);
}

TEST_F(DollTest, TheRawImageShowsTheTextureWithTheMaskSwitchAndReleasingGivesItBack) {
    // Taken before any doll is made and compared again after each release, so a temporary texture
    // that wasn't returned would show up.
    const size_t inUse = engine::RenderTexture::TemporaryInUseCount();
    // The material is shared through a static, so the second round starts with the mask still on
    // and proves that the switch is written each time.
    for (bool mask : {true, false}) {
        GameObject* imgObj = GameObject::CreateWith<engine::RectTransform>("Img");
        auto* img = imgObj->AddComponent<engine::RawImage>();
        GameObject* done = nullptr;
        const int32_t id = ShowUIModelBase::CreateUIModelRTBase(1, "m01", 150, {0, 1, 2}, {0, 30, 0}, nullptr, 64, 32,
                                                                img, mask,
                                                                [&](GameObject* doll, GameObject*) { done = doll; });
        EXPECT_FALSE(imgObj->activeSelf()) << "hidden until the texture exists";
        ASSERT_TRUE(Until([&] { return done != nullptr; }));
        auto* doll = done->GetComponent<DollControl>();
        // The id returned at once, before the load is done, is already the doll's own, so a caller
        // can use it to find the camera.
        EXPECT_EQ(doll->GetInstanceID(), id);
        // 101 matches the side passed in, 1, plus m_RT_side, which is 100.
        EXPECT_EQ(done->name(), "m01_101_uidoll_rt");
        Near(done->transform()->localScale(), {1.5f, 1.5f, 1.5f});
        Frames(1);
        EXPECT_TRUE(imgObj->activeSelf());
        ASSERT_TRUE(img->texture());
        EXPECT_EQ(img->texture()->width(), 64);
        ASSERT_TRUE(DollControl::m_MatNoAlpha);
        EXPECT_EQ(img->material(), DollControl::m_MatNoAlpha);
        EXPECT_FLOAT_EQ(DollControl::m_MatNoAlpha->GetFloat("_EnableMask"), mask ? 1.0f : 0.0f);
        engine::Camera* cam = RTCameraCtrl::GetRTCamrea(id);
        // The camera draws into the very texture that the image shows. Its mask and the model's
        // layer are both UIRT, so the model is visible to this camera.
        EXPECT_EQ(cam->targetTexture().get(), img->texture().get());
        EXPECT_EQ(cam->cullingMask(), engine::LayerMask::GetMask("UIRT"));
        EXPECT_EQ(doll->ModelObj()->layer(), engine::LayerMask::NameToLayer("UIRT"));
        doll->Release();
        // The image must let go of the texture when it is given back, or it would keep showing one
        // that may be handed to someone else.
        EXPECT_EQ(img->texture(), nullptr);
        EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), inUse);
    }
}

TEST_F(DollTest, APlayerModelIsKeptForItsTemplateAndReplacedForAnother) {
    UIManager::GetInst();
    GameObject* node = GameObject::CreateWith<engine::RectTransform>("Node");
    auto* rect = dynamic_cast<engine::RectTransform*>(node->transform());
    // Values other than the usual centred ones, so finding them on the doll later shows that they
    // were taken from the node.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({20, 40});
    ShowCharacterModel* show = ShowCharacterModel::GetInst();
    show->ShowPlayerModel("m01", 100, "Show", node->transform());
    engine::Ref<DollControl> first = show->dcModel();
    ASSERT_TRUE(first.Get());
    GameObject* other = GameObject::Create("Other");
    // The scale, the name and the root all differ, but only the template's name decides. The
    // checks below read the first doll after this call, so they also show that it wasn't changed
    // by it.
    show->ShowPlayerModel("m01", 50, "Else", other->transform());
    EXPECT_EQ(show->dcModel(), first.Get()) << "same template, whatever node or root";
    EXPECT_EQ(first->transform()->parent(), node->transform());
    Near(first->transform()->localEulerAngles(), {0, 180, 0});
    // A scale of 100 percent comes out as 2.6 here: the interface's player model applies its own
    // factor, and its own turn and place as well.
    Near(first->transform()->localScale(), {2.6f, 2.6f, 2.6f});
    auto* r = dynamic_cast<engine::RectTransform*>(first->transform());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(r->pivot(), engine::Vector2(0.5f, 0));
    EXPECT_EQ(r->sizeDelta(), engine::Vector2(20, 40));
    Near(r->anchoredPosition3D(), {0, -230, -200});
    EXPECT_EQ(first->DollType, DollTypeEnum::UIShow);

    show->ShowPlayerModel("m02", 100, "Show", node->transform());
    // No frame has run in this test, so the first model is still loading. Its release destroys the
    // holder at once all the same.
    EXPECT_FALSE(first.Get()) << "released before the new one";
    ASSERT_NE(show->dcModel(), nullptr);
    EXPECT_EQ(show->lastModelName(), std::optional<std::string>("m02"));
    show->HidePlayerModel();
    EXPECT_EQ(show->dcModel(), nullptr);
    // Hiding also forgets the template's name, so showing the same model again isn't taken for a
    // repeat.
    EXPECT_FALSE(show->lastModelName());
}

TEST_F(DollTest, InterfaceLightsLightOnlyTheirLayer) {
    EXPECT_EQ(ShowUIModelBase::CreateLight(1, 0, false), nullptr) << "no interface canvas yet";
    // The interface canvas appears with the UI manager. Before this call CreateLight has no parent
    // for its light and returns null.
    UIManager::GetInst();
    ASSERT_NE(ShowUIModelBase::UICanvasObj(), nullptr);
    // The render-texture switch wins over the side: 1 gives "UI" without it and "UIRT" with it,
    // and 3 gives "UIRT" too.
    struct Case {
        int side;
        bool rt;
        const char* layer;
    } cases[] = {{2, false, "UI2"}, {1, false, "UI"}, {1, true, "UIRT"}, {3, true, "UIRT"}};
    for (const Case& c : cases) {
        engine::Light* l = ShowUIModelBase::CreateLight(c.side, 7, c.rt);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->cullingMask(), engine::LayerMask::GetMask(c.layer)) << c.side << c.rt;
        // The name depends on the side alone, so the two lights of side 1 share it.
        EXPECT_EQ(l->gameObject()->name(), "UILight_" + std::to_string(c.side));
        EXPECT_EQ(l->type(), engine::LightType::Directional);
        EXPECT_FLOAT_EQ(l->intensity(), 1);
        EXPECT_FLOAT_EQ(l->bounceIntensity(), 0);
        EXPECT_EQ(l->transform()->parent()->gameObject(), ShowUIModelBase::UICanvasObj());
    }
    EXPECT_EQ(ShowUIModelBase::GetUICanvasSubTrans("UILight_2")->gameObject()->name(), "UILight_2");
    EXPECT_EQ(ShowUIModelBase::GetUICanvasSubTrans("NoSuch"), nullptr);
}

TEST_F(DollTest, ABornPlaceWarpsTheAgentOnlyNearAMesh) {
    auto* mesh = GameObject::Create("Floor")->AddComponent<engine::NavigationMesh>();
    // Four corners of a flat square, 10 by 10, as x, y, z in a row, joined into two triangles by
    // the second list.
    mesh->SetTriangles({0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0}, {0, 1, 2, 0, 2, 3});
    // Keeps the agent's centre 0.2 away from the edges, so the furthest walkable z is about 9.8
    // and not 10.
    mesh->SetAgentRadius(0.2f);
    ASSERT_TRUE(mesh->Build());
    engine::Ref<DollControl> doll = DollControl::CreateDollAsync("", 100, "Walker", nullptr, DollTypeEnum::Player,
                                                                 true, false, true, {2, 0, 2}, {}, nullptr, false, 500,
                                                                 500);
    engine::NavMeshAgent* agent = doll->NavAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->radius(), 0.1f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::NoObstacleAvoidance);
    auto* capsule = doll->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->height(), 1.7f);
    Frames(1);
    // z = 12 is 2 units off the mesh, near enough for the agent to be warped to the closest point.
    // That lies about 0.2 inside the edge, which the tolerance of 0.3 covers.
    doll->SetBornPos({3, 0, 12}, 90);
    Near(doll->transform()->eulerAngles(), {0, 90, 0});
    const Vector3 onMesh = agent->nextPosition();
    EXPECT_NEAR(onMesh.x, 3, 0.3f);
    EXPECT_NEAR(onMesh.z, 10, 0.3f) << "warped to the nearest mesh point (inside the agent's margin)";
    // The nearest corner, (10, 10), is about 834 units away, over the limit of 500. The holder
    // still goes to the new place, only the agent is left where it was.
    doll->SetBornPos({600, 0, 600}, 0);
    Near(doll->transform()->position(), {600, 0, 600});
    Near(agent->nextPosition(), onMesh, "more than 500 units away: the agent stays");
    doll->Release();
}

TEST_F(DollTest, AMissingMaterialIsLoggedAndLookedUpAgainByTheNextDoll) {
    // Deleting the file isn't enough, as a material loaded earlier could still be served from
    // memory. The resource cache and the doll's static state are therefore reset as well. The next
    // SetUp copies the file back.
    std::filesystem::remove(std::filesystem::path(engine::Application::streamingAssetsPath()) /
                            "Resources/Material/UI_NoAlpha.mat");
    engine::Resources::ResetForTests();
    DollControl::ResetForTests();
    // Two dolls must log two errors: a failed lookup isn't remembered, so a material that turns up
    // later can still be found.
    for (int i = 0; i < 2; ++i) {
        DollControl* d = DollControl::CreateDollAsync("", 100, "D", nullptr, DollTypeEnum::Player, false, false, false,
                                                      {}, {}, nullptr, false, 500, 500);
        d->Release();
    }
    EXPECT_EQ((*log).CountPart("[DollControl]!!!m_MatNoAlpha Error: m_MatNoAlpha not find!!!"), 2u);
    // The errors were expected and have been counted, so they are dropped here.
    log->Clear();
}

TEST_F(DollTest, ScriptsReachTheDollsMembers) {
    int calls = 0;
    DollControl* doll = Make("m01", DollTypeEnum::Player, nullptr, &calls);
    // The script gets the doll while its model is still loading, which is why ModelObj reads as
    // nil further down.
    manager->Lua()->Set("d", doll);
    for (const char* m : {"SetLayerID", "SetRTWidthAndHeight", "SetImageRT", "SetPosOffset", "SetPosRotScale", "SetRot",
                          "SetPosRot", "SetModelActive", "SetCustomCtrlModel", "SetBornPos", "DeleteModel", "Release"})
        EXPECT_EQ(Run(std::string("return type(d.") + m + ")"), "function") << m;
    // Reading a name that isn't bound raises an error instead of giving nil, so pcall returns
    // false. This pins down which members stay out of the scripts' reach.
    EXPECT_EQ(Run("return tostring(pcall(function() return d.CreateOneDollAsync end))"), "false");
    EXPECT_EQ(Run("return tostring(pcall(function() return d.ReCreateDollAsync end))"), "false");
    // Written fields are read back in the same chunk. DollType comes out as 1, the number of
    // DollTypeEnum.Player.
    EXPECT_EQ(Run("d.HPOffsetY = 150 d.IsUpdate = false return d.HPOffsetY .. ',' .. tostring(d.IsUpdate) .. ',' .. "
                  "d.ModelName .. ',' .. d.DollType .. ',' .. tostring(d.ModelObj) .. tostring(d == d)"),
              "150,false,m01,1,niltrue");
    EXPECT_EQ(Run("return tostring(pcall(function() d.ModelObj = nil end))"), "false") << "read-only";
    // Creates a doll entirely from a script, with nil for the root and a script function as the
    // callback. Arguments follow the same order as in C++.
    Run("got = nil d2 = DollControl.CreateDollAsync('m02', 100, 'L', nil, DollTypeEnum.Pet, false, false, false, "
        "Vector3.New(0, 0, 0), Vector3.New(0, 0, 0), function(x) got = x end, false, 500, 500)");
    // The condition is asked in the script state, because the callback leaves its result in a
    // script global.
    ASSERT_TRUE(Until([&] { return Run("return tostring(got ~= nil)") == "true"; }));
    // The callback's doll must equal the one returned at creation, and its model is a clone of the
    // m02 template.
    EXPECT_EQ(Run("return tostring(got == d2) .. got.ModelObj.name"), "truem02(Clone)");
    // Both dolls are released through the binding while the script host is still running, before
    // TearDown resets the static state.
    Run("d2:Release() d:Release()");
}

}  // namespace
}  // namespace krel::test
