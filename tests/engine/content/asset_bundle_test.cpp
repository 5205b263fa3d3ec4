/*
 * Writes small bundles and resource folders, loads them back through the public calls and checks
 * names, decoded content, object identity and lifetime. Most tests start from one mixed bundle
 * built by the fixture, which holds text, images, sprites and a material. Loaded bundles, pending
 * operations and resources are static state shared by the tests, so the fixture clears them after
 * each one. Asynchronous requests finish on an operation tick, which a test runs directly or
 * through a step of the frame loop. Weak Ref handles show when an object is really gone.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetReaders.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Material.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture2D.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

using namespace engine;
using content_test::Rgba;
using content_test::TempDir;

namespace {

// Red, green / blue, white (top row first, as the file stores it).
std::vector<uint8_t> FourColourPng() {
    return content_test::MakePng(2, 2, [](int x, int y) {
        if (y == 0) return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 128};
        return x == 0 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255};
    });
}

class AssetBundleTest : public ::testing::Test {
protected:
    // Bundles go first, together with their objects, then pending operations and resources. The
    // temporary folder is a member and is still there while this runs.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        AsyncOperation::ResetForTests();
        Resources::ResetForTests();
    }

    std::string WriteBundle(BundleArchiveWriter& w, const std::string& file) {
        // A failed write is recorded as a test failure but the path is still returned, so callers
        // check the loaded bundle for null.
        std::string error;
        EXPECT_TRUE(w.WriteFile(dir / file, error)) << error;
        return dir / file;
    }

    std::string UiBundle() {
        BundleArchiveWriter w("ui_main.quorl3d");
        w.Add("readme.txt", ClassId::TextAsset, std::string_view("hello"));
        w.Add("broken", ClassId::Texture2D, std::string_view("not an image"));
        // Add returns the id of the new entry. The two sprites pass it on to name the texture they
        // are cut from, so the sheet has to be added before them.
        int32_t sheet = w.Add("atlas", ClassId::Texture2D, FourColourPng());
        // The rects are x, y, width and height in pixels: this sprite is the left column of the 2
        // x 2 sheet and the next one the right column.
        w.Add("left", ClassId::Sprite, std::string_view(R"({"rect":[0,0,1,2],"pivot":[0,0]})"), sheet);
        w.Add("right", ClassId::Sprite, std::string_view(R"({"rect":[1,0,1,2],"pivot":[0.5,1],"pixelsPerUnit":50})"),
              sheet);
        w.Add("unlit", ClassId::Material, std::string_view(R"({"shader":"Unlit/Color"})"));
        return WriteBundle(w, "ui_main.quorl3d");
    }

    TempDir dir;
};

}  // namespace

TEST_F(AssetBundleTest, LoadsAssetsByNameAndType) {
    ScopedLogCapture log;
    AssetBundle* b = AssetBundle::LoadFromFile(UiBundle());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "ui_main.quorl3d");
    // The two sprites are missing from this list because they belong to the atlas entry; they can
    // still be loaded by name.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"readme.txt", "broken", "atlas", "unlit"}));
    // Names match without regard to case, and the lookup of "readme" below shows that the
    // extension may be left out. The object keeps the name stored in the bundle.
    auto* text = b->LoadAsset<TextAsset>("README.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(text->name(), "readme.txt");
    // The same object until it is unloaded.
    EXPECT_EQ(b->LoadAsset("readme"), text);
    EXPECT_EQ(b->LoadAsset("missing"), nullptr);
    // The entry exists but is not a texture, so a typed load answers null and not an object of
    // another type.
    EXPECT_EQ(b->LoadAsset<Texture2D>("readme.txt"), nullptr);
    auto* mat = b->LoadAsset<Material>("unlit");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->Text("shader"), "Unlit/Color");
    // A missing name or a type that does not match is an ordinary answer and logs no error, unlike
    // the corrupt image below.
    EXPECT_EQ(log->Count(LogType::Error), 0u);

    // A corrupt image is refused with a clear error when (and only when) it is asked for.
    EXPECT_EQ(b->LoadAsset("broken"), nullptr);
    EXPECT_TRUE(log->HasPart("Cannot load asset 'broken' from bundle 'ui_main.quorl3d'"));
}

TEST_F(AssetBundleTest, TextLoadDecodesNothingElse) {
    int decoded = 0;
    // Registers a reader for a class id of the test's own. It counts its runs, which makes visible
    // when an entry is decoded.
    AssetReaders::Register(9001, [&](AssetSource& s, std::string&) -> std::shared_ptr<Object> {
        ++decoded;
        return std::make_shared<TextAsset>(s.bytes);
    });
    AssetTypes::Register(typeid(int), 9001, ClassId::Object);  // any type will do as a tag
    BundleArchiveWriter w("lazy.quorl3d");
    w.Add("a.lua", ClassId::TextAsset, std::string_view("return 1"));
    w.Add("counted", 9001, std::string_view("x"));
    AssetBundle* b = AssetBundle::LoadFromFile(WriteBundle(w, "lazy"));
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->LoadAsset<TextAsset>("a.lua"));
    // Opening the bundle and loading its neighbour must not decode this entry; decoding waits for
    // the first request.
    EXPECT_EQ(decoded, 0);
    b->LoadAsset("counted");
    b->LoadAsset("counted");
    // Two loads but one decode: the second is served from the object the bundle already holds.
    EXPECT_EQ(decoded, 1);
}

TEST_F(AssetBundleTest, DecodesPngAndJpegPixelsBottomRowFirst) {
    BundleArchiveWriter w("tex.quorl3d");
    w.Add("four", ClassId::Texture2D, FourColourPng());
    w.Add("solid", ClassId::Texture2D, content_test::MakeSolidJpeg(16, 8, {200, 40, 90, 255}));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.ToBytes());
    ASSERT_TRUE(b);
    auto* four = b->LoadAsset<Texture2D>("four");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->width(), 2);
    EXPECT_EQ(four->height(), 2);
    using P = Texture2D::Pixel;
    // Image files store the top row first while GetPixel counts y from the bottom, so the file's
    // second row, blue and white, is y = 0 here.
    EXPECT_EQ(four->GetPixel(0, 0), (P{0, 0, 255, 255}));    // bottom-left: blue
    EXPECT_EQ(four->GetPixel(1, 0), (P{255, 255, 255, 255}));
    EXPECT_EQ(four->GetPixel(0, 1), (P{255, 0, 0, 255}));    // top-left: red
    EXPECT_EQ(four->GetPixel(1, 1), (P{0, 255, 0, 128}));
    auto* solid = b->LoadAsset<Texture2D>("solid");
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->width(), 16);
    EXPECT_EQ(solid->height(), 8);
    for (auto [x, y] : {std::pair{0, 0}, {15, 7}, {7, 3}}) {
        P p = solid->GetPixel(x, y);
        // JPEG is lossy, so the colours may be off by up to 4. Alpha is exact, because the format
        // has none and the decoder fills in 255.
        EXPECT_NEAR(p.r, 200, 4);
        EXPECT_NEAR(p.g, 40, 4);
        EXPECT_NEAR(p.b, 90, 4);
        EXPECT_EQ(p.a, 255);
    }
}

TEST_F(AssetBundleTest, ImageLimitsRefuseHugeDimensions) {
    // One row of 20000 pixels is tiny in memory, so it is the width and not the pixel count that
    // breaks the default limits.
    auto wide = content_test::MakePng(20000, 1, [](int, int) { return Rgba{1, 1, 1, 255}; });
    DecodedImage img;
    std::string error;
    EXPECT_FALSE(ImageDecoder::Decode(wide.data(), wide.size(), img, error));
    EXPECT_NE(error.find("exceeds the texture limits"), std::string::npos) << error;

    ImageDecoder::Limits small;
    small.maxDimension = 32;
    small.maxPixels = 100;
    // 64 x 4 breaks both small limits: 64 is over 32, and 256 pixels are over 100. The 20 x 20 PNG
    // below keeps within the dimension limit and fails on its pixel count alone.
    auto jpeg = content_test::MakeSolidJpeg(64, 4, {0, 0, 0, 255});
    EXPECT_FALSE(ImageDecoder::Decode(jpeg.data(), jpeg.size(), small, img, error));
    auto png = content_test::MakePng(20, 20, [](int, int) { return Rgba{}; });  // 400 pixels > 100
    EXPECT_FALSE(ImageDecoder::Decode(png.data(), png.size(), small, img, error));
    // The same bytes decode under the default limits, so the refusal above came from the limits
    // and not from the image.
    EXPECT_TRUE(ImageDecoder::Decode(png.data(), png.size(), img, error));

    // A failed load leaves the texture as it was.
    Texture2D tex(1, 1);
    EXPECT_FALSE(tex.LoadImage(wide, &error));
    EXPECT_EQ(tex.width(), 1);
    auto truncated = png;
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(tex.LoadImage(truncated, &error));
    const uint8_t junkJpeg[] = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56};
    EXPECT_FALSE(tex.LoadImage(junkJpeg, sizeof junkJpeg, &error));
    // The message shows that these bytes were handed to the JPEG decoder and failed there, not
    // dismissed as an unknown format.
    EXPECT_NE(error.find("corrupt JPEG"), std::string::npos) << error;
    // After three failed loads the same texture still accepts a good image and takes its size.
    EXPECT_TRUE(tex.LoadImage(png));
    EXPECT_EQ(tex.width(), 20);
}

TEST_F(AssetBundleTest, SpriteSheetsListTheirSprites) {
    AssetBundle* b = AssetBundle::LoadFromFile(UiBundle());
    ASSERT_TRUE(b);
    auto all = b->LoadAssetWithSubAssets("atlas");
    // The main asset comes first and its sub-assets follow in the order they were added to the
    // bundle.
    ASSERT_EQ(all.size(), 3u);
    auto* tex = dynamic_cast<Texture2D*>(all[0]);
    ASSERT_TRUE(tex);
    EXPECT_EQ(all[1]->name(), "left");
    EXPECT_EQ(all[2]->name(), "right");
    auto sprites = b->LoadAllAssets<Sprite>();
    ASSERT_EQ(sprites.size(), 2u);
    // Asking by type and asking through the sheet give the same sprite objects, and they share the
    // one loaded texture.
    EXPECT_EQ(sprites[0], all[1]);
    EXPECT_EQ(sprites[1]->texture(), tex);
    EXPECT_EQ(sprites[1]->rect(), (Rect{1, 0, 1, 2}));
    EXPECT_FLOAT_EQ(sprites[1]->pivot().y, 1.0f);
    EXPECT_FLOAT_EQ(sprites[1]->pixelsPerUnit(), 50.0f);
    // The type filter applies to the main asset too: the texture drops out and 2 of the 3 objects
    // remain.
    EXPECT_EQ(b->LoadAssetWithSubAssets("atlas", typeid(Sprite)).size(), 2u);
    // A sprite asked for by name loads its texture too.
    EXPECT_EQ(b->LoadAsset<Sprite>("left"), sprites[0]);
}

TEST_F(AssetBundleTest, OneBundleNamePerLoad) {
    ScopedLogCapture log;
    std::string path = UiBundle();
    // The copy has another file name but the same bundle name inside, and it is the inner name
    // that must be unique among loaded bundles.
    std::filesystem::copy_file(path, dir / "copy");
    AssetBundle* first = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(AssetBundle::LoadFromFile(dir / "copy"), nullptr);
    EXPECT_TRUE(log->HasPart("another bundle named 'ui_main.quorl3d' is already loaded"));
    EXPECT_EQ(AssetBundle::FindLoaded("ui_main.quorl3d"), first);
    // Unloading frees the name even when the loaded objects are kept, so the copy can be loaded
    // after this.
    first->Unload(false);
    EXPECT_EQ(AssetBundle::FindLoaded("ui_main.quorl3d"), nullptr);
    EXPECT_TRUE(AssetBundle::LoadFromFile(dir / "copy"));
}

TEST_F(AssetBundleTest, UnloadWithAndWithoutObjects) {
    AssetBundle* b = AssetBundle::LoadFromFile(UiBundle());
    // A Ref does not keep its object alive and turns null when the object is destroyed, so it can
    // be tested after Unload.
    Ref<Object> text = b->LoadAsset("readme.txt");
    Ref<Object> sprite = b->LoadAsset<Sprite>("left");
    b->Unload(true);
    EXPECT_TRUE(text.IsNull());
    EXPECT_TRUE(sprite.IsNull());

    // Unload ended the previous bundle, so b must be assigned again before it is used.
    b = AssetBundle::LoadFromFile(dir / "ui_main.quorl3d");
    Ref<Object> kept = b->LoadAsset("readme.txt");
    Ref<Object> held = b->LoadAsset("unlit");
    // This shared pointer is an owner outside the bundle. It is what separates the two objects
    // later on: one is held and the other is not.
    std::shared_ptr<Object> holder = b->SharedAsset(held.Get());
    b->Unload(false);
    EXPECT_FALSE(kept.IsNull());
    // Unload(false) passes the loaded objects on to Resources as orphans, where they live until
    // unused assets are unloaded.
    EXPECT_EQ(Resources::OrphanCount(), 2u);

    // Unloading unused assets completes on a later frame and spares what is still held.
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(kept.IsNull());
    AsyncOperation::TickOperations();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(kept.IsNull());
    EXPECT_FALSE(held.IsNull());
    // With its last outside owner gone, the material counts as unused, and the immediate variant
    // removes it without waiting for a tick.
    holder.reset();
    Resources::UnloadUnusedAssetsImmediate();
    EXPECT_TRUE(held.IsNull());
}

TEST_F(AssetBundleTest, UnloadAssetDropsOneObject) {
    AssetBundle* b = AssetBundle::LoadFromFile(UiBundle());
    Ref<Object> first = b->LoadAsset("readme.txt");
    // Destroys the one object while its bundle stays loaded. The bundle must forget it as well, so
    // that the next load decodes a new object and does not return a dead pointer.
    Resources::UnloadAsset(first.Get());
    EXPECT_TRUE(first.IsNull());
    Object* again = b->LoadAsset("readme.txt");
    ASSERT_TRUE(again);
    EXPECT_EQ(dynamic_cast<TextAsset*>(again)->text(), "hello");
}

TEST_F(AssetBundleTest, AsyncLoadsCompleteOnTheFrameTick) {
    auto req = AssetBundle::LoadFromFileAsync(UiBundle());
    int completed = 0;
    req->OnCompleted([&](AsyncOperation* op) {
        ++completed;
        EXPECT_TRUE(op->isDone());
    });
    // Before the tick the request has no result and no progress, even for a file that is ready to
    // read.
    EXPECT_FALSE(req->isDone());
    EXPECT_FLOAT_EQ(req->progress(), 0.0f);
    EXPECT_EQ(req->assetBundle(), nullptr);
    AsyncOperation::TickOperations();
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(req->progress(), 1.0f);
    AssetBundle* b = req->assetBundle();
    ASSERT_TRUE(b);

    auto one = b->LoadAssetAsync("readme.txt", typeid(TextAsset));
    auto sheet = b->LoadAllAssetsAsync(typeid(Sprite));
    // Asks for the same entry as the first request, without a type. Both finish in one tick and
    // answer with the same object.
    auto late = b->LoadAssetAsync("readme.txt");
    EXPECT_FALSE(one->isDone());
    FrameLoop::Instance().Step(0.02);  // the frame loop ticks pending operations
    ASSERT_TRUE(one->isDone());
    EXPECT_EQ(dynamic_cast<TextAsset*>(one->asset())->text(), "hello");
    EXPECT_EQ(sheet->allAssets().size(), 2u);
    EXPECT_EQ(late->asset(), one->asset());
    auto withSprites = b->LoadAssetAsync("atlas");
    AsyncOperation::TickOperations();
    ASSERT_EQ(withSprites->allAssets().size(), 3u);  // the texture, then its sprites
    EXPECT_EQ(withSprites->asset()->name(), "atlas");
    EXPECT_EQ(withSprites->allAssets()[2]->name(), "right");
    bool ranAtOnce = false;
    // A callback added to a finished request runs inside OnCompleted, so callers need not check
    // isDone first.
    one->OnCompleted([&](AsyncOperation*) { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);

    // A request whose bundle went away before it ran answers null.
    auto orphan = b->LoadAssetAsync("readme.txt");
    // The bundle goes away while the request is pending. The request still completes on the tick,
    // with a null asset, so nothing waits on it forever.
    b->Unload(true);
    AsyncOperation::TickOperations();
    EXPECT_TRUE(orphan->isDone());
    EXPECT_EQ(orphan->asset(), nullptr);

    // Capture starts here, so the count of 1 below belongs to the missing file alone.
    ScopedLogCapture log;
    auto missing = AssetBundle::LoadFromFileAsync(dir / "nope.quorl3d");
    AsyncOperation::TickOperations();
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->assetBundle(), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1u);
}

TEST_F(AssetBundleTest, SceneBundlesListTheirScenes) {
    BundleArchiveWriter w("scene_login.quorl3d");
    // Marks the bundle as one that holds scenes; the reader reports the mark back through
    // isStreamedSceneAssetBundle.
    w.SetHoldsScenes(true);
    w.Add("Scenes_Login", ClassId::SceneAsset, std::string_view(R"({"roots":[]})"));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.ToBytes());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isStreamedSceneAssetBundle());
    EXPECT_EQ(b->GetAllScenePaths(), std::vector<std::string>{"Scenes_Login"});
    auto* scene = b->LoadAsset<SceneAsset>("Scenes_Login");
    ASSERT_TRUE(scene);
    // The scene asset hands back its JSON text as it was written; this test does not build any
    // objects from it.
    EXPECT_EQ(scene->json(), R"({"roots":[]})");
}

TEST_F(AssetBundleTest, ResourcesLoadByPathAndType) {
    ScopedLogCapture log;
    Resources::SetRoot(dir / "Resources");
    content_test::WriteFile(dir.path() / "Resources/UI/Logo.png", FourColourPng());
    content_test::WriteFile(dir.path() / "Resources/UI/Logo.txt", std::string("text of logo"));
    content_test::WriteFile(dir.path() / "Resources/UI/Canvas.prefab", std::string(R"({"name":"Canvas"})"));
    content_test::WriteFile(dir.path() / "Resources/Config/client.json", std::string("{}"));
    // Lies next to the Resources folder and not in it, so the relative path tried below would
    // reach it if lookups could leave the root.
    content_test::WriteFile(dir.path() / "secret.txt", std::string("outside"));

    // Paths ignore case and carry no extension. Two files share the name Logo, and the requested
    // type picks the image or the text.
    auto* tex = Resources::Load<Texture2D>("ui/logo");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 1), (Texture2D::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Resources::Load<Texture2D>("UI/Logo"), tex);
    auto* text = Resources::Load<TextAsset>("UI/Logo");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "text of logo");
    // No sprite file exists for this name. The sprite is made from the image, covers its full 2 x
    // 2 pixels and uses the texture loaded above.
    auto* sprite = Resources::Load<Sprite>("UI/Logo");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), tex);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 2, 2}));
    EXPECT_TRUE(Resources::Load("UI/Canvas"));
    EXPECT_EQ(Resources::Load("UI/Missing"), nullptr);
    EXPECT_EQ(Resources::Load("../secret"), nullptr);
    EXPECT_EQ(Resources::Load("/etc/passwd"), nullptr);
    // Counts the three files in the folder: image, text and prefab. The sprite made above does not
    // add a fourth.
    EXPECT_EQ(Resources::LoadAll("UI").size(), 3u);
    EXPECT_EQ(Resources::LoadAll("UI", typeid(TextAsset)).size(), 1u);
    // An empty path means the root and includes subfolders: three files in UI and one in Config.
    EXPECT_EQ(Resources::LoadAll("").size(), 4u);
    // Neither the missing name nor the refused paths log an error; null is the whole answer.
    EXPECT_EQ(log->Count(LogType::Error), 0u);
}

TEST_F(AssetBundleTest, DestroyingTheBundleObjectKeepsItsAssets) {
    AssetBundle* b = AssetBundle::LoadFromFile(UiBundle());
    Ref<Object> text = b->LoadAsset("readme.txt");
    Ref<AssetBundle> bundle = b;
    // Destroy takes effect during the frame step, so the checks come after it. Unlike
    // Unload(true), destroying the bundle object leaves its loaded assets alive.
    Object::Destroy(b);
    FrameLoop::Instance().Step(0.02);
    EXPECT_TRUE(bundle.IsNull());
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_FALSE(text.IsNull());
    // Its name is free again.
    EXPECT_TRUE(AssetBundle::LoadFromFile(dir / "ui_main.quorl3d"));
}
