// Assets held through counted handles survive clean-ups while anything holds
// them, and go at the next clean-up once released.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "SceneTestSupport.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture2D.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Scene.h"
#include "engine/core/Threads.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateWriter.h"
#include "tests/engine/content/ContentFixture.h"

using namespace engine;

namespace {

class IconView : public Component {
public:
    // The counted handle is what keeps the texture alive; when the component is destroyed its hold
    // ends with it.
    AssetHandle<Texture2D> icon;
};

// Its constructor refuses, as a component with a broken dependency would.
class Fragile : public Component {
public:
    Fragile() { throw std::runtime_error("no backing store"); }
};

// Builds a card whose child "Face" carries the IconView. The argument is pasted in as raw JSON, so
// it must be a complete value: an object such as {"asset": 5}, or the word null.
std::string Template(const std::string& iconField) {
    return R"({"format": "krel-template", "version": 1, "root": {"name": "Card", "children": [{"name": "Face",
        "components": [{"type": "IconView", "fields": {"icon": )" +
           iconField + "}}]}]}}";
}

class AssetOwnershipTest : public krel::test::EngineFixture {
protected:
    // Writes a small bundle to disk and loads it, so the tests go through the real reading path.
    // The asset reader and both component types are registered first, because loading "Card" needs
    // them.
    void SetUp() override {
        EngineFixture::SetUp();
        Prototype::InstallAssetReader();
        RegisterComponent<IconView>(
            "IconView", [](IconView& c, const FieldReader& f) { f.Read("icon", c.icon); },
            [](const IconView& c, FieldWriter& f) { f.Write("icon", c.icon); });
        // Registered with no field functions; its constructor throws before there would be fields
        // to read.
        RegisterComponent<Fragile>("Fragile");
        auto png = content_test::MakePng(2, 2, [](int, int) { return content_test::Rgba{1, 2, 3, 255}; });
        BundleArchiveWriter w("icons");
        w.Add("atlas", ClassId::Texture2D, png);
        w.Add("spare", ClassId::Texture2D, png);
        w.Add("notes", ClassId::TextAsset, std::string_view("text"));
        // The card names its icon by bundle and asset, pointing back into the bundle it is stored
        // in.
        w.Add("Card", ClassId::GameObject, Template(R"({"bundle": "icons", "asset": "atlas"})"));
        std::string error;
        ASSERT_TRUE(w.WriteFile(dir / "icons", error)) << error;
        bundle = AssetBundle::LoadFromFile(dir / "icons");
        ASSERT_NE(bundle, nullptr);
    }
    // Bundles go first together with their assets, then whatever is left unheld, then the resource
    // state. The engine itself goes last.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        Resources::UnloadUnusedAssetsImmediate();
        Resources::ResetForTests();
        EngineFixture::TearDown();
    }

    content_test::TempDir dir;
    AssetBundle* bundle = nullptr;
};

// Four assets are loaded and three get different holders: a handle on the prototype, a live
// component on the atlas, and a pool's factory on the spare. Each step releases some of them, and
// the number returned by the clean-up shows exactly what went.
TEST_F(AssetOwnershipTest, HeldAssetsSurviveCleanUpsAndGoOnceReleased) {
    auto* proto = bundle->LoadAsset<GameObject>("Card");
    ASSERT_NE(proto, nullptr);
    auto* atlas = bundle->LoadAsset<Texture2D>("atlas");
    ASSERT_EQ(proto->GetComponentInChildren<IconView>(true)->icon.Get(), atlas);  // resolved on load
    // A Ref only observes: it turns false once its object is destroyed and does not keep it alive.
    // That is why the notes, which have nothing but a Ref, go at the first clean-up.
    Ref<Object> protoRef(proto), atlasRef(atlas), spareRef(bundle->LoadAsset<Texture2D>("spare"));
    Ref<Object> notesRef(bundle->LoadAsset("notes"));  // loaded, then held by nothing

    auto held = AssetHandle<GameObject>::Of(proto);  // as a script or a panel keeps a template
    auto* live = GameObject::Create("Live")->AddComponent<IconView>();
    live->icon = AssetHandle<Texture2D>::Of(atlas);
    // The handle sits in the factory's captures, so the spare texture lives as long as the pool
    // does.
    auto pool = std::make_unique<ObjectPool<int>>(
        [spare = AssetHandle<Texture2D>::Of(bundle->LoadAsset<Texture2D>("spare"))] { return spare ? 1 : 0; });

    // Unloading with false closes the bundle but leaves its loaded assets, so from here on only
    // the handles decide what stays.
    bundle->Unload(false);
    EXPECT_EQ(Resources::UnloadUnusedAssetsImmediate(), 1u);  // the notes only
    EXPECT_FALSE(notesRef);
    EXPECT_TRUE(protoRef && atlasRef && spareRef);
    EXPECT_EQ(pool->Get(), 1);

    held.Reset();
    EXPECT_EQ(Resources::UnloadUnusedAssetsImmediate(), 1u);  // the prototype; the live view still holds the atlas
    EXPECT_FALSE(protoRef);
    EXPECT_TRUE(atlasRef);
    // The atlas loses its last holder with the live view and the spare loses its own with the
    // pool, hence a count of 2.
    DestroyImmediate(live->gameObject());
    pool.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssetsImmediate(), 2u);
    EXPECT_FALSE(atlasRef);
    EXPECT_FALSE(spareRef);
    EXPECT_EQ(Resources::OrphanCount(), 0u);
}

// The copy has to hold the atlas by itself, since the prototype it came from is cleaned up halfway
// through.
TEST_F(AssetOwnershipTest, CopiesHoldTheirAssetsAndWritersNameThem) {
    auto* proto = bundle->LoadAsset<GameObject>("Card");
    ASSERT_NE(proto, nullptr);
    GameObject* copy = Instantiate(proto);
    ASSERT_NE(copy, nullptr);
    Ref<Object> atlasRef(bundle->LoadAsset<Texture2D>("atlas"));
    EXPECT_EQ(copy->GetComponentInChildren<IconView>()->icon.Get(), atlasRef.Get());
    // Written while the bundle is still loaded. The icon comes out as the bundle and asset names
    // it was read from, not as texture data.
    nlohmann::json doc = TemplateWriter::WriteTemplate(copy);
    EXPECT_EQ(doc["root"]["children"][0]["components"][0]["fields"]["icon"],
              nlohmann::json({{"bundle", "icons"}, {"asset", "atlas"}}));
    bundle->Unload(false);
    Resources::UnloadUnusedAssetsImmediate();  // the prototype goes, nothing holds it; the copy keeps the atlas
    EXPECT_TRUE(atlasRef);
    DestroyImmediate(copy);
    // One object: the atlas, whose last holder was the copy just destroyed.
    EXPECT_EQ(Resources::UnloadUnusedAssetsImmediate(), 1u);
    EXPECT_FALSE(atlasRef);
}

// Each document fails at a different point: a wrongly typed name, a bundle that is not loaded, a
// missing asset, an asset of another type, a missing resource, and a constructor that throws.
TEST_F(AssetOwnershipTest, BadAssetFieldsAndThrowingComponentsLeaveNothingBehind) {
    struct Case {
        std::string doc;
        std::string part;  // of the error
    };
    const Case cases[] = {
        {Template(R"({"asset": 5})"), "field 'icon'"},
        {Template(R"({"bundle": "nowhere", "asset": "atlas"})"), "the bundle 'nowhere' is not loaded"},
        {Template(R"({"bundle": "icons", "asset": "missing"})"), "has no asset 'missing'"},
        {Template(R"({"bundle": "icons", "asset": "notes"})"), "has no asset 'notes' of the field's type"},
        {Template(R"({"asset": "No/Such/Path"})"), "no resource 'No/Such/Path'"},
        {R"({"format": "krel-template", "version": 1, "root": {"name": "F", "components": [{"type": "Fragile"}]}})",
         "component 'Fragile': no backing store"},
    };
    // Counts the objects below the prototype holders. Subtree includes the holder itself, hence
    // the minus one: a holder with a card and its face has a subtree of 3 and counts as 2.
    auto held = [] {
        size_t n = 0;
        for (GameObject* holder : Prototype::HolderScene()->GetRootGameObjects()) n += holder->Subtree(true).size() - 1;  // what sits under the holder
        return n;
    };
    // Taken as a baseline because SetUp or earlier loads may already have put objects there; the
    // test needs no change, not zero.
    const size_t before = held();
    for (const Case& c : cases) {
        try {
            Prototype::Load(c.doc);
            // Reached only when the load did not throw, which is a failure in itself.
            ADD_FAILURE() << "loaded: " << c.doc;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
        }
        // Checked after every case, so a leftover object is noticed at the document that caused
        // it.
        EXPECT_EQ(held(), before);
    }
    EXPECT_EQ(GameObject::Find("F"), nullptr);
}

}  // namespace

namespace {

TEST_F(AssetOwnershipTest, ATemplateLetGoOnAWorkerIsDestroyedOnTheMainThread) {
    // Tells the queue which thread is the main one, so that a release from the worker can be told
    // apart.
    MainThreadQueue::MarkMainThread();
    auto proto = Prototype::Load(Template("null"));
    Ref<GameObject> ref(proto.get());
    // The move makes the worker the sole owner. The lambda is mutable because reset() changes the
    // captured pointer.
    std::thread worker([p = std::move(proto)]() mutable { p.reset(); });
    worker.join();
    EXPECT_TRUE(ref);  // still whole: the worker only asked
    // The queued destruction is carried out during this step, on the main thread.
    Step();
    EXPECT_FALSE(ref);
}

}  // namespace
