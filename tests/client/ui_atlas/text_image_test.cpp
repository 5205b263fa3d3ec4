// Inline text images against the tools' HTTP server on 127.0.0.1: placeholders, downloads into the hook atlas,
// the sprite tags a label resolves, refused pictures, re-pointed sub-meshes, and the static-sprite image and
// language image around them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/ui/RuntimeAtlas/TextImageDownloaderHelper.h"
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/content/PngWriter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/MaterialReferenceManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RichSubMesh.h"
#include "tests/support/EngineFixture.h"
#include "tools/httpserver/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using Helper = TextImageDownloaderHelper;
using KrelGame::StartUp::GroupConfig;
using KrelGame::StartUp::VersionLocationAndUpdate;

// Takes label text with image tags through to finished sprite tags and checks each stage. The
// scanner swaps well-formed tags for the blank-sprite placeholder spelled out here, the helper
// downloads the pictures from a local server into the hook atlas, and the finished text names the
// new sprite or keeps the placeholder when a picture fails. The fixture writes and serves the
// pictures and hooks the atlas, and Run drives one round and stores what both callbacks hand back.
// Atlas, server address and group reach the helper through statics, so they must be set before a
// round and cleared after it.
const std::string kBlank = "<sprite=\"EmojiNotice\" name=\"blank\",url=";

// ASSERT_TRUE returns from the enclosing function when it fails, so this has to stay void. Red and
// green are the column and row cut to eight bits: in the 2049 pixel wide picture, column 256 has
// red 0 again.
void WritePng(const fs::path& path, int w, int h) {
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, {uint8_t(x), uint8_t(y), 200, 255});
    fs::create_directories(path.parent_path());
    std::string error;
    ASSERT_TRUE(engine::PngWriter::WriteFile(path.string(), t, error)) << error;
}

TEST(TextImageTags, InitStringAndScanner) {
    // The same 39 characters are typed out in kBlank, so a change to the placeholder has to be
    // made in both places.
    EXPECT_EQ(Helper::stringBlank.size(), 39u);
    auto [text, found] = Helper::InitString("A<image>/p/a.png</image>B");
    EXPECT_TRUE(found);
    EXPECT_EQ(text, "A" + kBlank + "/p/a.png>B");
    auto none = Helper::InitString("plain <b>text</b>");
    EXPECT_FALSE(none.second);
    EXPECT_EQ(none.first, "plain <b>text</b>");
    // A URL holding '<' or '>' is no tag; a tag after a broken one still is; repeated tags all become placeholders.
    auto mixed = Helper::InitString("<image>x<y</image><image>/q.png</image>-<image>/q.png</image>");
    EXPECT_TRUE(mixed.second);
    // The first tag's text x<y holds a '<', so it stays as written, yet the result counts as found
    // because the two tags after it became placeholders.
    EXPECT_EQ(mixed.first, "<image>x<y</image>" + kBlank + "/q.png>-" + kBlank + "/q.png>");
    EXPECT_EQ(Helper::FindBlankTags(mixed.first).size(), 2u);
    // Long texts scan in one pass (no recursion per character).
    std::string big(200000, 'x');
    EXPECT_FALSE(Helper::InitString("<image>" + big).second);
}

class TextImages : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MaterialReferenceManager::ResetForTests();
        // The process id keeps test processes running side by side out of each other's files.
        // Anything left under the same id by an earlier run is removed before writing.
        root = fs::temp_directory_path() / ("krel_textimg_" + std::to_string(::getpid()));
        fs::remove_all(root);
        WritePng(root / "g1/p/a.png", 12, 10);
        WritePng(root / "g1/p/huge.png", 2049, 2);
        WritePng(root / "abs/b.png", 6, 6);
        server.AddMount("/", root.string());
        ASSERT_TRUE(server.Start());
        VersionLocationAndUpdate::webServerUrls = {server.BaseUrl() + "/"};
        GroupConfig::Group g;
        // Relative paths are fetched below the group's folder: /p/a.png is requested as
        // /g1/p/a.png, which the mount serves from root/g1/p/a.png.
        g.group = "g1";
        VersionLocationAndUpdate::locatedGroup = g;

        hookGo = engine::GameObject::Create("Hook");
        hook = hookGo->AddComponent<UIRuntimeAtlas>();
        hook->Size = {256, 256};
        hook->useSpriteAsset = true;
        hook->spriteAssetName = "EmojiNotice";
        hook->HookOnEnable = true;
        hook->Init();
        // HookOnEnable is set after AddComponent, so the component is switched off and on to run
        // its enabling with the flag set. That makes it the hook atlas.
        hook->SetEnabled(false);
        hook->SetEnabled(true);
        helper = engine::GameObject::Create("Helper")->AddComponent<Helper>();
    }
    void TearDown() override {
        // These are statics that outlive the fixture, so the next test would otherwise start with
        // this server's address, group and atlas. The server stops before the folder it serves is
        // deleted.
        VersionLocationAndUpdate::webServerUrls.clear();
        VersionLocationAndUpdate::locatedGroup.reset();
        UITools::SetHookAtlas(nullptr);
        engine::FrameLoop::Instance().Reset();
        engine::MaterialReferenceManager::ResetForTests();
        server.Stop();
        fs::remove_all(root);
        EngineFixture::TearDown();
    }
    // Runs the whole round: init, download, completion.
    void Run(const std::string& source) {
        // Cleared first so that a completion from an earlier round cannot end the wait below. The
        // other results keep their old values until the callbacks overwrite them.
        done = false;
        helper->InitStringAndDownloadImage(
            source,
            [this](const std::string& t, bool f) {
                initText = t;
                initFound = f;
            },
            [this](const std::string& t, bool r) {
                doneText = t;
                replaced = r;
                done = true;
            });
        ASSERT_TRUE(loop().StepUntil([this] { return done; }, 20));
    }
    fs::path root;
    krel::tools::HttpServer server;
    engine::GameObject* hookGo = nullptr;
    UIRuntimeAtlas* hook = nullptr;
    Helper* helper = nullptr;
    std::string initText, doneText;
    bool initFound = false, replaced = false, done = false;
};

TEST_F(TextImages, RelativePictureBecomesResolvableSpriteTag) {
    // Run never passes an atlas: the helper goes through this hook, and without one the round
    // would not complete.
    ASSERT_EQ(UITools::HookAtlas(), hook);
    Run("A<image>/p/a.png</image>B");
    EXPECT_EQ(initText, "A" + kBlank + "/p/a.png>B");
    EXPECT_TRUE(initFound);
    // The sprite's name is the file name without folder and extension, so /p/a.png gives "a".
    EXPECT_EQ(doneText, "A<sprite=\"EmojiNotice\" name=\"a\">B");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(server.RequestCount("/g1/p/a.png"), 1u);
    ASSERT_NE(hook->Atlas()->GetSprite("a"), nullptr);

    // A label showing it resolves the sprite through the registry and keeps one sub-mesh for the asset.
    auto* labelGo = engine::GameObject::CreateWith<engine::RectTransform>("Label");
    auto* label = labelGo->AddComponent<engine::RichLabel>();
    // The tag is shown twice to tell sprites from sub-meshes: two sprites resolve, but both come
    // from one asset and share a single sub-mesh.
    label->SetText(doneText + doneText);
    auto resolved = label->ResolveSprites();
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0].asset, hook->spriteAsset.get());
    ASSERT_NE(resolved[0].glyph, nullptr);
    EXPECT_EQ(resolved[0].glyph->sprite.get(), hook->Atlas()->GetSprite("a"));
    ASSERT_EQ(label->subMeshes().size(), 1u);
    engine::RichSubMesh* sub = label->subMeshes()[0];
    EXPECT_EQ(sub->spriteAsset(), hook->spriteAsset.get());
    EXPECT_EQ(sub->canvasRendererTexture(), hook->Atlas()->MainTexture());

    // ReplaceTexture re-points the sub-meshes at the page and calls back.
    auto mat = std::make_shared<engine::Material>();
    // The sub-mesh gets a fresh material and loses its texture, so the page found on both at the
    // end can only have been put there by ReplaceTexture.
    sub->SetSharedMaterial(mat);
    sub->SetCanvasRendererTexture(nullptr);
    bool called = false;
    helper->ReplaceTexture(labelGo, [&] { called = true; });
    // The callback comes on the second step, neither inside the call nor on the first step, so
    // code that needs the new texture has to wait for it.
    Step();
    EXPECT_FALSE(called);
    Step();
    EXPECT_TRUE(called);
    EXPECT_EQ(mat->mainTexture, hook->Atlas()->MainTexture());
    EXPECT_EQ(sub->canvasRendererTexture(), hook->Atlas()->MainTexture());
}

TEST_F(TextImages, RepeatedTagDownloadsTwiceAndNoTagsPassThrough) {
    Run("<image>/p/a.png</image>|<image>/p/a.png</image>");
    EXPECT_EQ(doneText, "<sprite=\"EmojiNotice\" name=\"a\">|<sprite=\"EmojiNotice\" name=\"a\">");
    // Equal tags share neither a request nor space in the atlas: two requests and two packed
    // rectangles, though both tags end up naming the sprite "a".
    EXPECT_EQ(server.RequestCount("/g1/p/a.png"), 2u);
    EXPECT_EQ(hook->Atlas()->packer().RectCount(), 2);  // both take space; one sprite

    Run("nothing here");
    EXPECT_FALSE(initFound);
    // Text without tags still completes the round, unchanged and with replaced false, so callers
    // can rely on the completion here too.
    EXPECT_EQ(doneText, "nothing here");
    EXPECT_FALSE(replaced);
}

TEST_F(TextImages, FailuresKeepThePlaceholder) {
    // Missing, over the side cap, and an absolute URL fetched only from its own host.
    std::string abs = server.BaseUrl() + "/abs/b.png";
    Run("<image>/p/missing.png</image><image>/p/huge.png</image><image>" + abs + "</image>");
    EXPECT_EQ(doneText, kBlank + "/p/missing.png>" + kBlank + "/p/huge.png><sprite=\"EmojiNotice\" name=\"b\">");
    // One picture that arrives is enough for replaced to be true, even though the other two tags
    // are still placeholders.
    EXPECT_TRUE(replaced);
    EXPECT_EQ(server.RequestCount("/abs/b.png"), 1u);
    // An absolute URL must not be appended to the group's folder, so the joined path has to show
    // no request.
    EXPECT_EQ(server.RequestCount("/g1" + abs), 0u);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[DoDownloadFile]picture refused: /p/huge.png"));
    EXPECT_EQ(hook->Atlas()->GetSprite("huge"), nullptr);

    // Bytes over 8 MiB are refused before decoding.
    {
        // Nine chunks of 1 MiB make 9437184 bytes, above the limit of 8388608. The braces close
        // the stream, so the whole file is on disk before the download starts.
        std::ofstream big(root / "g1/p/big.png", std::ios::binary);
        std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 9; ++i) big << chunk;
    }
    Run("<image>/p/big.png</image>");
    EXPECT_EQ(doneText, kBlank + "/p/big.png>");
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[DoDownloadFile]picture refused: /p/big.png"));

    // Without a hook atlas there is no completion.
    UITools::SetHookAtlas(nullptr);
    done = false;
    helper->InitStringAndDownloadImage("<image>/p/a.png</image>", nullptr,
                                       [this](const std::string&, bool) { done = true; });
    // A timeout is the expected result, so the test always uses up the whole limit. It is kept at
    // 2 instead of the 20 that Run allows.
    EXPECT_FALSE(loop().StepUntil([this] { return done; }, 2));
}

TEST_F(TextImages, DestroyingTheHookUnregistersItsSpriteAsset) {
    const int32_t hash = engine::RichTextNameHash("EmojiNotice");
    EXPECT_EQ(engine::MaterialReferenceManager::TryGetSpriteAsset(hash), hook->spriteAsset.get());
    // Disabling gives up the hook and enabling takes it back on the same component, so the hook
    // follows the enabled state and not only the object's lifetime.
    hook->SetEnabled(false);
    EXPECT_EQ(UITools::HookAtlas(), nullptr);
    hook->SetEnabled(true);
    EXPECT_EQ(UITools::HookAtlas(), hook);
    // Destroying also takes the sprite asset out of the registry, where labels would look it up by
    // name hash. hook and hookGo dangle from here on, and TearDown uses neither.
    engine::GameObject::DestroyImmediate(hookGo);
    EXPECT_EQ(UITools::HookAtlas(), nullptr);
    EXPECT_EQ(engine::MaterialReferenceManager::TryGetSpriteAsset(hash), nullptr);
}

}  // namespace
