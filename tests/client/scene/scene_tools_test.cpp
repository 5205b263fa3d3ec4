// Lightmap records, the camera preview, the holders and the small scene tools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/scene/AssetHolder.h"
#include "client/scene/AssetsHolder.h"
#include "client/scene/CameraPreview.h"
#include "client/scene/Clock.h"
#include "client/scene/Delay.h"
#include "client/scene/DisableGo.h"
#include "client/scene/IslandLightMapData.h"
#include "client/scene/MeshLightmapSetting.h"
#include "client/scene/SceneToolComponents.h"
#include "client/scene/SerializedLightmapSetting.h"
#include "client/scene/TestBattle.h"
#include "client/scene/UI_TestFull_Panel.h"
#include "engine/content/PngWriter.h"
#include "engine/content/Resources.h"
#include "engine/content/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vector4;

// Builds small object trees by hand or from template files in a temporary folder, lets the
// components act through direct calls or engine steps, and reads the outcome from renderers,
// cameras, transforms, the drawn labels and the log. The resource root, render settings and
// immediate-mode labels are static engine state, so they are reset around the tests to keep one
// from seeing what another left behind.
class SceneToolsTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The templates name their components by type, such as "IslandLightMapData", so the types
        // have to be registered before a test loads one.
        RegisterSceneToolComponents();
        engine::Prototype::InstallAssetReader();
        engine::RenderSettings::ResetForTests();
        engine::ImmediateGui::ResetForTests();
    }
    void TearDown() override {
        // The base class goes first, so whatever it tears down still finds the test's resource
        // root and render settings in place.
        EngineFixture::TearDown();
        // The root is static and points into dir, which ends with this fixture, so the path must
        // not reach the next test.
        engine::Resources::SetRoot("");
        engine::RenderSettings::ResetForTests();
    }
    MeshRenderer* Renderer(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<MeshRenderer>();
    }
    // A cell object with mesh renderers named as given.
    GameObject* Cell(const std::string& key, const std::vector<std::string>& names, GameObject* parent = nullptr) {
        GameObject* cell = GameObject::Create(key);
        if (parent) cell->transform()->SetParent(parent->transform(), false);
        // A name may be given twice and then makes two separate children, which the missing-name
        // test relies on.
        for (const auto& n : names) Renderer(n, cell);
        return cell;
    }
    // A folder of built-in resources: a texture "Img/a" and the templates given.
    void Resources(const std::vector<std::pair<std::string, std::string>>& prefabs) {
        engine::Texture2D tex(2, 2);
        std::string error;
        // Write is called for the path it returns; the PNG writer then fills that file.
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void.
        ASSERT_TRUE(engine::PngWriter::WriteFile(dir.Write("Img/a.png", ""), tex, error)) << error;
        for (const auto& [name, root] : prefabs)
            dir.Write(name + ".prefab", R"({"format": "krel-template", "version": 1, "root": )" + root + "}");
        engine::Resources::SetRoot(dir.str());
    }
    engine::AssetHandle<engine::Object> Asset(const std::string& path) {
        // Loads as the base Object type, so textures and templates fit the same handle and a
        // holder can be given either kind.
        return engine::AssetHandle<engine::Object>::Of(engine::Resources::Load<engine::Object>(path));
    }
    krel::test::TempDir dir;
};

TEST_F(SceneToolsTest, LightmapTablePlacesCellsAndLogsMissingNames) {
    GameObject* host = GameObject::Create("Island");
    // The host stays inactive until the cell list is filled, so the component wakes up with its
    // data already in place.
    host->SetActive(false);
    auto* table = host->AddComponent<IslandLightMapData>();
    auto cell = std::make_shared<GridLightMapData>();
    cell->key = "1,0,2";
    cell->lstLightMapData = {{"Rock", 3, Vector4(0.5f, 0.5f, 0, 0.25f)}, {"Tree", 1, Vector4(1, 1, 0, 0)}};
    table->gridlightMapLst = {cell};
    host->SetActive(true);
    ASSERT_EQ(IslandLightMapData::Instance.Get(), table);

    // Bush has no record and stands between Rock and Tree, so a loop that stopped at the first
    // miss would leave Tree unplaced. The second Bush shows that misses are logged per object and
    // not per name.
    GameObject* go = Cell("1,0,2", {"Rock", "Bush", "Tree", "Bush"});
    table->SetLightMapData("1,0,2", go);
    auto* rock = go->transform()->Find("Rock")->gameObject()->GetComponent<MeshRenderer>();
    auto* tree = go->transform()->Find("Tree")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(rock->lightmapIndex(), 3);
    EXPECT_EQ(rock->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0.25f));
    EXPECT_EQ(tree->lightmapIndex(), 1) << "the objects after a missing name are placed too";
    EXPECT_EQ(log->CountPart("【不存在的格子光照数据】 : 1,0,2 , Bush"), 2u) << "one line per missing object";

    // Unknown cells and missing objects do nothing.
    log->Clear();
    table->SetLightMapData("9,9,9", go);
    table->SetLightMapData("1,0,2", nullptr);
    EXPECT_EQ(log->CountPart("【不存在的格子光照数据】"), 0u);

    // A cell added to the list later is found through the list.
    auto late = std::make_shared<GridLightMapData>();
    late->key = "2,0,2";
    table->gridlightMapLst.push_back(late);
    EXPECT_EQ(table->GetLightMapDataByKey("2,0,2"), late);
    EXPECT_EQ(table->GetLightMapDataByKey("1,0,2"), cell);
    EXPECT_EQ(table->GetLightMapDataByKey("0,0,0"), nullptr);

    // No Step follows, so the static Instance has to be cleared during the destruction itself.
    engine::Object::DestroyImmediate(host);
    EXPECT_EQ(IslandLightMapData::Instance.Get(), nullptr);
}

TEST_F(SceneToolsTest, CollectingTheGridCapturesEveryCellAndTestPlacesThem) {
    GameObject* root = GameObject::Create("GridRoot");
    GameObject* a = Cell("0,0,0", {"Rock"}, root);
    GameObject* b = Cell("0,0,1", {"Tree", "Hut"}, root);
    a->transform()->Find("Rock")->gameObject()->GetComponent<MeshRenderer>()->SetLightmapIndex(4);
    auto* hut = b->transform()->Find("Hut")->gameObject()->GetComponent<MeshRenderer>();
    hut->SetLightmapIndex(2);
    hut->SetLightmapScaleOffset(Vector4(0.25f, 0.25f, 0.5f, 0));
    auto* table = GameObject::Create("Island")->AddComponent<IslandLightMapData>();
    // gridRoot is not set here, so the root is found through the field's default, which has to
    // match the name "GridRoot" above.
    table->CollectionsGridLightMap();
    ASSERT_EQ(table->gridlightMapLst.size(), 2u);
    // Cells are listed in child order, so index 1 is the second child, "0,0,1".
    EXPECT_EQ(table->gridlightMapLst[1]->key, "0,0,1");
    const LightMapData* d = table->gridlightMapLst[1]->GetLigthMapData("Hut");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lightMapIndex, 2);
    EXPECT_EQ(d->lightmapScaleOffset, Vector4(0.25f, 0.25f, 0.5f, 0));
    // Rock exists, but in the other cell; names are looked up within one cell only.
    EXPECT_EQ(table->gridlightMapLst[1]->GetLigthMapData("Rock"), nullptr);

    // Wipes the captured index, so the 2 read below can only have come from the table.
    hut->SetLightmapIndex(-1);
    table->Test();
    EXPECT_EQ(hut->lightmapIndex(), 2);
    table->gridRoot = "NoSuchRoot";
    table->CollectionsGridLightMap();
    // A root that is not found empties the list and does not keep the two cells collected before.
    EXPECT_TRUE(table->gridlightMapLst.empty());
}

TEST_F(SceneToolsTest, ACellTableIsReadFromATemplate) {
    // The second template gives the key as a number where a string is expected. That one bad field
    // makes the whole template fail to load, and the log names the field.
    Resources({{"Island", R"({"id": 1, "name": "Island", "components": [{"type": "IslandLightMapData", "id": 2,
        "fields": {"gridRoot": "Cells", "gridlightMapLst": [{"key": "5,0,5", "lstLightMapData": [
            {"goName": "Rock", "lightMapIndex": 7, "lightmapScaleOffset": [1, 1, 0.5, 0.5]}]}]}}]})"},
               {"BadIsland", R"({"id": 1, "name": "Bad", "components": [{"type": "IslandLightMapData", "id": 2,
        "fields": {"gridlightMapLst": [{"key": 5}]}}]})"}});
    auto* prefab = engine::Resources::Load<GameObject>("Island");
    ASSERT_NE(prefab, nullptr);
    GameObject* island = engine::Instantiate(prefab);
    auto* table = island->GetComponent<IslandLightMapData>();
    EXPECT_EQ(table->gridRoot, "Cells");
    // The cell is built by hand; only its key and the child's name tie it to the record in the
    // template.
    GameObject* go = Cell("5,0,5", {"Rock"});
    table->SetLightMapData("5,0,5", go);
    EXPECT_EQ(go->transform()->Find("Rock")->gameObject()->GetComponent<MeshRenderer>()->lightmapIndex(), 7);
    EXPECT_EQ(engine::Resources::Load<GameObject>("BadIsland"), nullptr);
    EXPECT_TRUE(log->HasPart("gridlightMapLst"));
}

TEST_F(SceneToolsTest, LightmapTexturesAndMeshPlacements) {
    auto tex = [](int n) {
        std::vector<engine::AssetHandle<engine::Texture>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(std::make_shared<engine::Texture2D>(2, 2));
        return out;
    };
    auto* setting = GameObject::Create("Scene")->AddComponent<SerializedLightmapSetting>();
    setting->lightmapFar = tex(2);
    setting->lightmapNear = tex(3);
    setting->mode = engine::LightmapsMode::CombinedDirectional;
    // Read beforehand, since the check below is that one load causes exactly one environment
    // update, whatever the count was.
    const int64_t updates = engine::RenderSettings::environmentUpdates();
    setting->LoadLightmaps();
    const auto& maps = engine::RenderSettings::lightmaps();
    // Two far and three near textures give three entries. Far has only indices 0 and 1, so entry 2
    // carries a direction texture and no colour.
    ASSERT_EQ(maps.size(), 3u) << "max(far, near) entries";
    EXPECT_EQ(maps[1].lightmapColor, setting->lightmapFar[1].shared());
    EXPECT_EQ(maps[2].lightmapColor, nullptr);
    EXPECT_EQ(maps[2].lightmapDir, setting->lightmapNear[2].shared());
    EXPECT_EQ(engine::RenderSettings::lightmapsMode(), engine::LightmapsMode::CombinedDirectional);
    EXPECT_EQ(engine::RenderSettings::environmentUpdates(), updates + 1);
    setting->lightmapFar.clear();
    setting->lightmapNear.clear();
    // Loading two empty lists replaces the three entries with none; the old table is not kept.
    setting->LoadLightmaps();
    EXPECT_TRUE(engine::RenderSettings::lightmaps().empty());

    MeshRenderer* r = Renderer("Rock", nullptr);
    auto* mesh = r->gameObject()->AddComponent<MeshLightmapSetting>();
    // Set before the first Step, because that is when the component copies its values to the
    // renderer.
    mesh->lightmapIndex = 5;
    mesh->lightmapScaleOffset = Vector4(0.5f, 0.5f, 0.25f, 0);
    Step();
    EXPECT_EQ(r->lightmapIndex(), 5);
    EXPECT_EQ(r->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0.25f, 0));
    // Only the component goes; the object and its renderer stay, with the placement already
    // written.
    EXPECT_EQ(r->gameObject()->GetComponent<MeshLightmapSetting>(), nullptr) << "it destroys itself";
    GameObject::Create("Bare")->AddComponent<MeshLightmapSetting>();
    Step();  // no renderer: nothing but going away
}

TEST_F(SceneToolsTest, CameraPreviewRendersIntoItsOwnTargetAndGivesItUp) {
    auto* cam = GameObject::Create("ModelCamera")->AddComponent<engine::Camera>();
    GameObject* ui = GameObject::CreateWith<engine::RectTransform>("Preview");
    auto* image = ui->AddComponent<engine::RawImage>();
    auto* preview = ui->AddComponent<CameraPreview>();
    preview->SetCamera(nullptr);
    preview->SetCamera(cam);  // before start: shown at start
    EXPECT_EQ(cam->targetTexture(), nullptr);
    Step();
    // A shared pointer of the test's own, which keeps the target readable after the preview is
    // destroyed and is the one reference counted at the end.
    auto rt = preview->renderTexture;
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 1920);
    EXPECT_EQ(rt->height(), 1080);
    EXPECT_EQ(rt->depth(), 0);
    EXPECT_EQ(rt->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(cam->targetTexture(), rt);
    EXPECT_EQ(image->texture(), rt);
    preview->SetCamera(nullptr);
    EXPECT_EQ(preview->ObjectCamera.Get(), cam) << "a missing camera is ignored";

    auto* other = GameObject::Create("Other")->AddComponent<engine::Camera>();
    // Once started, the preview hands its target over within the call. The new camera gets the
    // same texture, and no second one is made.
    preview->SetCamera(other);
    EXPECT_EQ(other->targetTexture(), rt);
    engine::Object::DestroyImmediate(ui);
    EXPECT_EQ(other->targetTexture(), nullptr) << "the camera lets go of the destroyed preview's target";
    EXPECT_EQ(cam->targetTexture(), nullptr) << "so does the one it showed before";
    EXPECT_FALSE(rt->IsCreated());
    // The one reference left is rt itself, so the image, both cameras and the preview have all
    // dropped theirs.
    EXPECT_EQ(rt.use_count(), 1) << "nothing else keeps the target";
}

TEST_F(SceneToolsTest, HoldersMakeOneInstanceOnDemand) {
    Resources({{"Item", R"({"id": 1, "name": "Item"})"}});
    GameObject* host = GameObject::Create("Holder");
    auto* many = host->AddComponent<AssetsHolder>();
    // Index 0 is a template and index 1 a texture, so both are valid positions but only the first
    // can give an object.
    many->Asset = {Asset("Item"), Asset("Img/a")};
    EXPECT_EQ(many->GetGameObject(1), nullptr) << "a texture is no template";
    GameObject* first = many->GetGameObject(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), host->transform());
    GameObject* other = GameObject::Create("Other");
    // Asks for a different parent and still gets the existing object; the parent matters only when
    // an instance is made.
    EXPECT_EQ(many->GetGameObject(other->transform(), 0), first) << "one instance for the holder";
    EXPECT_EQ(many->GetGameObject(5), nullptr);
    EXPECT_EQ(many->GetGameObject(-1), nullptr);
    // Index 2 equals the list's size, the first position past the end. The error names both the
    // index and the size.
    EXPECT_EQ(many->GetAsset(2), nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[AssetsHolder]GetAsset index 2 out of range (2)"));

    auto* one = host->AddComponent<AssetHolder>();
    one->Asset = Asset("Img/a");
    EXPECT_EQ(one->GetGameObject(), nullptr);
    // The failed attempt with the texture is not remembered, so the next call makes an instance
    // from the new asset.
    one->Asset = Asset("Item");
    GameObject* made = one->GetGameObject(other->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), other->transform());
    EXPECT_EQ(one->GetGameObject(), made);
    engine::Object::DestroyImmediate(made);
    EXPECT_NE(one->GetGameObject(), nullptr) << "a destroyed instance is made again";
}

TEST_F(SceneToolsTest, FillRectParentErrorsAndStretch) {
    // Plain has no RectTransform, which leads to the second error. Card starts centred, 40 by 30
    // and offset by (7, 9), so each value that the fill must overwrite begins different from its
    // result.
    Resources({{"Plain", R"({"id": 1, "name": "Plain"})"},
               {"Card", R"({"id": 1, "name": "Card", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5],
                   "anchorMax": [0.5, 0.5], "sizeDelta": [40, 30], "anchoredPosition": [7, 9]}}})"}});
    GameObject* host = GameObject::CreateWith<engine::RectTransform>("Frame");
    auto* frame = static_cast<engine::RectTransform*>(host->transform());
    frame->SetSizeDelta(engine::Vector2(400, 300));
    auto* holder = host->AddComponent<AssetHolder>();
    // Nothing has been instantiated yet, so there is only the error to see.
    holder->FillRectParent();
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[AssetHolder] GameObject还没实例化。"));

    holder->Asset = Asset("Plain");
    ASSERT_NE(holder->GetGameObject(), nullptr);
    // The instance does have a parent, the host, so here the shared message stands for the missing
    // RectTransform.
    holder->FillRectParent();
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[AssetHolder] GameObject没有RectTransform或没有父对象"));

    auto* many = host->AddComponent<AssetsHolder>();
    many->Asset = {Asset("Card")};
    GameObject* card = many->GetGameObject(0);
    ASSERT_NE(card, nullptr);
    auto* rect = dynamic_cast<engine::RectTransform*>(card->transform());
    ASSERT_NE(rect, nullptr);
    // Works on the instance made by GetGameObject above, so that call has to come first.
    many->FillRectParent();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(0, 0));
    // With anchors from 0 to 1 the size is the parent's plus sizeDelta. The card's old 40 by 30
    // would give 440 by 330, so 400 by 300 shows that sizeDelta was zeroed too.
    EXPECT_EQ(rect->size(), engine::Vector2(400, 300)) << "the parent's size";
}

TEST_F(SceneToolsTest, DisableGoAndDelay) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* off = GameObject::Create("Switch")->AddComponent<DisableGo>();
    // The empty entry sits between the two objects, so b is switched off only if the loop skips it
    // and goes on.
    off->GameObjectList = {a, nullptr, b};
    Step();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());

    GameObject* late = GameObject::Create("Late");
    // Inactive before the component is added, so the SetActive(true) below is the first switch-on
    // that Delay sees.
    late->SetActive(false);
    auto* delay = late->AddComponent<Delay>();
    EXPECT_FLOAT_EQ(delay->delayTime, 1);
    late->SetActive(true);
    // No Step has run: the component switches its own object off again within the SetActive call
    // and brings it back later.
    EXPECT_FALSE(late->activeSelf()) << "switched on, it waits";
    // A quarter of a second of the first wait passes. If the wait were not restarted, the object
    // would come back 0.75 seconds after the second switch-on and fail inside the loop.
    Step(0.25);
    late->SetActive(false);
    late->SetActive(true);  // switched on again: the wait starts again
    const double on = engine::Time::timeAsDouble();
    // Seven steps of 0.125 reach 0.875 seconds with the object still off; the eighth, after the
    // loop, completes the full second. Eighths add up exactly in binary, so no rounding blurs the
    // boundary.
    while (engine::Time::timeAsDouble() < on + 0.875) {
        Step(0.125);
        ASSERT_FALSE(late->activeSelf()) << engine::Time::timeAsDouble();
    }
    Step(0.125);
    EXPECT_TRUE(late->activeSelf()) << "active one second after the last switch-on";
    // The mark that tells the component's own activation from an outside one is cleared again, so
    // a later outside switch-on would wait as usual.
    EXPECT_FALSE(delay->m_bIsActiveBySelf);
    // Sixteen steps of 0.125 make two seconds, twice the delay, long enough for a wrongly started
    // second wait to show.
    Step(0.125, 16);
    EXPECT_TRUE(late->activeSelf()) << "its own activation starts no new wait";
}

TEST_F(SceneToolsTest, ClockDrawsTheSecondsSinceStart) {
    auto* clock = GameObject::Create("Clock")->AddComponent<Clock>();
    EXPECT_EQ(clock->m_Style.fontSize, 30);
    while (engine::Time::timeAsDouble() < 1.5) Step(0.125);
    // Steps of 0.125 land exactly on 1.5, so the text below can be compared as a whole string with
    // two decimals.
    ASSERT_DOUBLE_EQ(engine::Time::timeAsDouble(), 1.5);
    const auto drawn = engine::ImmediateGui::Drawn();
    // Many frames have drawn the clock by now, yet there is one label: the list holds the latest
    // frame and does not pile up.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, engine::ImmediateGui::Kind::Label);
    EXPECT_EQ(drawn[0].text, "1.50");
    EXPECT_EQ(drawn[0].rect, (engine::GuiRect{10, 10, 300, 50}));
    EXPECT_EQ(drawn[0].fontSize, 30);
    EXPECT_EQ(drawn[0].textColor, engine::Color(0, 1, 1, 1));
}

TEST_F(SceneToolsTest, TestPanelShowsItsCloseButton) {
    GameObject* panel = GameObject::CreateWith<engine::RectTransform>("UI_TestFull_Panel");
    GameObject* btn = GameObject::CreateWith<engine::RectTransform>("CloseBtn");
    btn->transform()->SetParent(panel->transform(), false);
    auto* rect = static_cast<engine::RectTransform*>(btn->transform());
    rect->SetAnchoredPosition(engine::Vector2(10, 20));
    GameObject* textGo = GameObject::CreateWith<engine::RectTransform>("Text");
    textGo->transform()->SetParent(panel->transform(), false);
    auto* text = textGo->AddComponent<engine::Label>();
    auto* tool = panel->AddComponent<UI_TestFull_Panel>();
    // Both references are set before the first Step, in which the panel writes the button's values
    // into the label.
    tool->closeBtn = rect;
    tool->text = text;
    Step();
    const engine::Vector3 p = rect->position();
    // rfind with position 0 can only match at the start, so this is a prefix check. The numbers
    // after "p[" are left open, while the local and anchored positions are compared in full below.
    EXPECT_EQ(text->text().rfind("name[CloseBtn]\np[", 0), 0u) << text->text();
    EXPECT_NE(text->text().find("\nlp[10,20,0]\nap[10,20]\nsize["), std::string::npos) << text->text();
    (void)p;
}

TEST_F(SceneToolsTest, TestBattleDefaults) {
    auto* t = GameObject::Create("Battle")->AddComponent<TestBattle>();
    EXPECT_EQ(t->SceneName, "Scenes_Test");
    EXPECT_EQ(t->SelfZindletId1, 101);
    EXPECT_EQ(t->EnemyZindletId1, 101);
    // Only the first slot on each side has an id by default. Slots 2 and 6 stand in for the others
    // here: their ids are 0, while the levels checked below are 1 even for slots without an id.
    for (int32_t v : {t->SelfZindletId2, t->SelfZindletId6, t->EnemyZindletId2, t->EnemyZindletId6}) EXPECT_EQ(v, 0);
    for (int32_t v : {t->SelfZindletLv1, t->SelfZindletLv6, t->EnemyZindletLv1, t->EnemyZindletLv6}) EXPECT_EQ(v, 1);
    EXPECT_TRUE(t->NormalSkill);
    EXPECT_TRUE(t->BlowSkill);
    EXPECT_EQ(t->MoreHP, 1);
}

}  // namespace
