/*
 * Reads configs, textures and bundles through the blocking and the routine loaders, and checks
 * both the results and the exact log lines. A test writes files to the scratch folder or points at
 * a built pack, then drives each routine to its end by stepping frames. The XOR key comes from the
 * installed locator, the path of a downloaded bundle from the file manager, and the text cipher
 * from the loader's encryption object. Locator, file manager and shared loader are static, so
 * teardown clears them for the next test.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/BundleConfigLoader.h"
#include "client/content/assetbundle/Load/FileAssetLoader.h"
#include "client/content/assetbundle/Load/HttpAssetLoader.h"
#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/assetbundle/Load/XORFileStream.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/utilities/DESHelper.h"
#include "client/startup/Utility/AppBuildInfo.h"
#include "engine/content/TextAsset.h"
#include "PackagedFixture.h"
#include "tools/httpserver/HttpServer.h"

using namespace KrelGame::AssetBundleModule;
using KrelGame::StartUp::AppBuildInfo;
using engine::LogType;
namespace fs = std::filesystem;

namespace {

// Carries nothing but a config with the XOR key. Installing a new one through Locator::SetInst is
// how a test changes the key between two loads.
class SettingsLocator : public IAssetBundleLocator {
public:
    explicit SettingsLocator(int32_t xorKey) : config_(std::make_shared<AssetBundleConfig>()) { config_->XORKey = xorKey; }
    std::shared_ptr<AssetBundleConfig> Config() const override { return config_; }

private:
    std::shared_ptr<AssetBundleConfig> config_;
};

// A file table that names one folder for every bundle.
class FolderTable : public ABFileBaseMgr {
public:
    explicit FolderTable(std::string base) : base_(std::move(base)) {}
    // The name is appended as it is, so the base must end in a slash. A path comes back even for a
    // bundle that does not exist, which moves the failure to the opening of the file.
    std::optional<std::string> GetAssetBundlePath(const std::string& name) const override { return base_ + name; }

private:
    std::string base_;
};

// A null bundle and a missing asset both give an empty string, so a failed load shows up as a text
// mismatch and not as a crash.
std::string GreetingText(engine::AssetBundle* bundle) {
    auto* text = bundle ? bundle->LoadAsset<engine::TextAsset>("greeting.txt") : nullptr;
    return text ? std::string(text->text()) : std::string();
}

// Builds an opaque image of one red and one blue pixel. The first libpng call has no buffer and
// only reports the size needed; the second writes the bytes and updates the size, to which the
// string is then cut.
std::string Png2x1() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr);
    out.resize(size);
    return out;
}

class AssetLoaderTest : public krel::test::PackagedFixture {
protected:
    void SetUp() override {
        PackagedFixture::SetUp();
        // The root can be read only after the base set-up has chosen the scratch folder. It is
        // stored once, so a later UsePackaged changes the application's path but not this one.
        loader.StreamingRoot = engine::Application::streamingAssetsPath() + "/";
    }
    // Bundles are unloaded before the base teardown, and the static locator, file table and shared
    // loader are dropped so that no key or path reaches the next test.
    void TearDown() override {
        for (auto* b : engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        Locator::SetInst(nullptr);
        AssetBundleManager::fileManager.reset();
        AssetBundleLoad::ResetForTests();
        PackagedFixture::TearDown();
    }
    FileAssetLoader loader;
};

TEST(FileAssetLoaderUrl, ColonMeansUrl) {
    FileAssetLoader loader;
    const std::pair<const char*, const char*> cases[] = {
        {"/data/app/build_config.json", "file:///data/app/build_config.json"},
        {"relative/x.json", "file://relative/x.json"},
        {"http://127.0.0.1/x", "http://127.0.0.1/x"},
        {"jar:file:///base.apk!/assets/x", "jar:file:///base.apk!/assets/x"},
    };
    for (auto [in, want] : cases) EXPECT_EQ(loader.ParseUrl(in), want);
}

// The key acts as key & 0xFF: 0x1FF becomes 0xFF and turns 0x0F into 0xF0, 256 becomes 0 and
// changes nothing, and -1 becomes 0xFF.
TEST(XorCodec, KeyLowBitsOnly) {
    struct Case {
        int32_t key;
        uint8_t in;
        uint8_t want;
    };
    const Case cases[] = {{0x1FF, 0x0F, 0xF0}, {0xFF, 0x0F, 0xF0}, {256, 0x0F, 0x0F}, {0, 0x5A, 0x5A}, {-1, 0x00, 0xFF}};
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(19, c.in);  // past one 8-byte block and a tail
        XORFileStream::XOR(buffer, c.key);
        for (auto b : buffer) EXPECT_EQ(b, c.want) << c.key;
    }
    std::vector<uint8_t> empty;
    XORFileStream::XOR(empty, 0x77);
    EXPECT_TRUE(empty.empty());
}

// Key 0x110 acts as 0x10, so the bytes 0x10 to 0x14 decode to 0 to 4. The first read fills only
// positions 1 to 3, the second asks for 8 but gets the 2 that remain, and the third returns 0 at
// the end. Offset 4 plus 8 bytes would overrun the buffer of 8 and throws.
TEST_F(AssetLoaderTest, XorStreamDecodesWhatEachReadReturns) {
    const std::string path = WritePackaged("x.bin", std::string("\x10\x11\x12\x13\x14", 5));
    XORFileStream stream(path, 0x110);
    EXPECT_FALSE(stream.CanWrite());
    std::vector<uint8_t> buffer(8, 0xEE);
    EXPECT_EQ(stream.Read(buffer, 1, 3), 3);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0xEE, 0x00, 0x01, 0x02, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(stream.Read(buffer, 0, 8), 2);
    EXPECT_EQ(buffer[0], 0x03);
    EXPECT_EQ(buffer[1], 0x04);
    EXPECT_EQ(stream.Read(buffer, 0, 8), 0);
    EXPECT_THROW(stream.Read(buffer, 4, 8), std::out_of_range);
}

TEST_F(AssetLoaderTest, LoadStringLogsWholeTextUnlessSimplified) {
    const std::string path = WritePackaged("client_version", "1.2.3");
    EXPECT_EQ(Run(loader.LoadString(path, false, true)), "1.2.3");
    EXPECT_TRUE(log->Has("加载包体配置成功，路径：file://" + path + "，配置：\n1.2.3"));
    // Without this the line of the first read would still be in the log when the second is
    // checked.
    log->Clear();
    EXPECT_EQ(Run(loader.LoadString(path, true, true)), "1.2.3");
    EXPECT_TRUE(log->Has("加载包体配置成功，路径：file://" + path));

    const std::string empty = WritePackaged("empty.txt", "");
    // An empty file is a success with an empty string, unlike a missing file, which gives no value
    // at all.
    EXPECT_EQ(Run(loader.LoadString(empty, true, true)), "");
}

TEST_F(AssetLoaderTest, MissingFileGivesNothingAndOneErrorLine) {
    const std::string path = engine::Application::streamingAssetsPath() + "/nothing.json";
    EXPECT_FALSE(Run(loader.LoadString(path, false, true)));
    EXPECT_FALSE(Run(loader.LoadConfig<AppBuildInfo>("nothing.json", false, true)));
    // Two failed reads, one line each: LoadConfig goes through the same failure report and adds
    // none of its own.
    EXPECT_EQ(log->Count(LogType::Error), 2u);
    EXPECT_TRUE(log->Has(LogType::Error,
                         "加载包体配置失败，路径：file://" + path + "，错误：Cannot connect to destination host"));
    log->Clear();
    EXPECT_FALSE(StreamingAssetsLoader::LoadString(path));
    EXPECT_EQ(StreamingAssetsLoader::LoadBundleSync(path), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 2u);
    EXPECT_TRUE(log->Has(LogType::Error,
                         "[StreamingAssetsLoader] WebRequest加载文件失败：Cannot connect to destination host\n" + path));
}

// The file is written with one key and IV and read with the same pair. The log then gives the
// length of the deciphered text in place of its content, so the identifier must not appear in any
// line.
TEST_F(AssetLoaderTest, EncipheredConfigIsDecipheredAndKeptOutOfTheLog) {
    const std::string key = KrelGame::Utilities::DESHelper::GetEncryptorKey();
    const std::string iv = KrelGame::Utilities::DESHelper::GetEncryptorIV();
    const std::string plain = R"({"identifier": "com.krel.app", "build_code": 77})";
    WritePackaged("build_config.json", KrelGame::Utilities::DESHelper::Encryptor(plain, key, iv));

    loader.encryption = std::make_shared<AssetEncryption>(key, iv);
    auto info = Run(loader.LoadConfig<AppBuildInfo>("build_config.json", false, true));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier, "com.krel.app");
    EXPECT_EQ(info->build_code, 77);
    EXPECT_FALSE(log->HasPart("com.krel.app"));
    EXPECT_TRUE(log->HasPart("build_config.json，长度：" + std::to_string(plain.size())));

    // Not asked to decipher: the cipher text itself, which is no JSON.
    EXPECT_FALSE(Run(loader.LoadConfig<AppBuildInfo>("build_config.json", true, false)));

    log->Clear();
    // The failure expected here relies on the second GetEncryptorKey call giving a key other than
    // the one the file was written with; the IV stays the same.
    loader.encryption = std::make_shared<AssetEncryption>(KrelGame::Utilities::DESHelper::GetEncryptorKey(), iv);
    EXPECT_FALSE(Run(loader.LoadConfig<AppBuildInfo>("build_config.json", false, true)));
    EXPECT_EQ(log->Count(LogType::Error), 1u);
    EXPECT_TRUE(log->HasPart("加载包体配置失败，路径：" + loader.StreamingRoot + "build_config.json，错误："));
}

TEST_F(AssetLoaderTest, ConfigThatIsNotJsonGivesNothing) {
    WritePackaged("logo_config.json", "{ not json");
    EXPECT_FALSE(Run(loader.LoadConfig<AppBuildInfo>("logo_config.json", false, true)));
    EXPECT_EQ(log->Count(LogType::Error), 1u);

    // The routine form hands null to its callback; the blocking form returns null.
    WritePackaged("build_config.json", R"({"build_code": 3})");
    // Each callback adds an entry, so the size check below also catches a callback that never ran
    // or ran twice.
    std::vector<std::optional<AppBuildInfo>> got;
    Run(KrelGame::Resource::BundleConfigLoader::LoadStreamingConfig<AppBuildInfo>(
        "logo_config.json", [&](std::optional<AppBuildInfo> v) { got.push_back(v); }));
    Run(KrelGame::Resource::BundleConfigLoader::LoadStreamingConfig<AppBuildInfo>(
        "build_config.json", [&](std::optional<AppBuildInfo> v) { got.push_back(v); }));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0]);
    EXPECT_EQ(got[1]->build_code, 3);
    EXPECT_FALSE(KrelGame::Resource::BundleConfigLoader::LoadBundleConfig<AppBuildInfo>("logo_config.json"));
    EXPECT_EQ(KrelGame::Resource::BundleConfigLoader::LoadBundleConfig<AppBuildInfo>("build_config.json")->build_code, 3);
}

// The call returns no routine to drive, so the test steps frames itself, at most 2000, until the
// flag is set. The flag is separate from the value because an empty value is also a possible
// answer.
TEST_F(AssetLoaderTest, AsyncConfigLoadRunsOnTheRoutineRunner) {
    WritePackaged("allowed_language.json", R"({"build_code": 9})");
    std::optional<AppBuildInfo> got;
    bool called = false;
    KrelGame::Resource::BundleConfigLoader::LoadBundleConfigAsync<AppBuildInfo>(
        "allowed_language.json", [&](std::optional<AppBuildInfo> v) {
            called = true;
            got = v;
        });
    for (int i = 0; i < 2000 && !called; ++i) {
        Step(0.0);
        std::this_thread::yield();
    }
    ASSERT_TRUE(called);
    EXPECT_EQ(got->build_code, 9);
}

TEST_F(AssetLoaderTest, TextureDecodedWhenNoKeyIsSet) {
    WritePackaged("login_bg.png", Png2x1());
    // An encryption object built without a key leaves the image bytes as they are. With it, a file
    // that is no image and a file that is absent each give nothing and one error line.
    loader.encryption = std::make_shared<AssetEncryption>();
    auto texture = Run(loader.LoadTexture("login_bg.png", true));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 1);
    EXPECT_TRUE(log->Has("加载包体图片成功，路径：" + loader.StreamingRoot + "login_bg.png"));

    WritePackaged("broken.png", "not an image");
    EXPECT_FALSE(Run(loader.LoadTexture("broken.png", false)));
    EXPECT_FALSE(Run(loader.LoadTexture("absent.png", false)));
    EXPECT_EQ(log->Count(LogType::Error), 2u);
    EXPECT_TRUE(KrelGame::Resource::BundleResourceLoader::LoadBundleTexture("login_bg.png"));
}

TEST_F(AssetLoaderTest, PackedXorCopyOpensWithTheSettingsKey) {
    UsePackaged("xor");
    // Only the low 8 bits act: 421 and 165 are the same key; 0 reads the copy as plain, which fails.
    const std::pair<int32_t, bool> cases[] = {{421, true}, {165, true}, {0, false}};
    for (auto [key, opens] : cases) {
        Locator::SetInst(std::make_shared<SettingsLocator>(key));
        auto* bundle = Run(loader.LoadBundle("greeting.quorl3d"));
        EXPECT_EQ(bundle != nullptr, opens) << key;
        if (bundle) {
            EXPECT_EQ(GreetingText(bundle), "hello from a packaged bundle\n");
            // Unloading here lets the next key start with no copy of the bundle loaded.
            bundle->Unload(true);
        }
    }
    const std::string path = AssetBundleDefine::SPath_Url() + "greeting.quorl3d";
    // The key is passed in directly, so the last locator of the loop, which holds key 0, has no
    // effect on this load.
    auto* sync = StreamingAssetsLoader::LoadXORBundleSync(path, 421);
    EXPECT_EQ(GreetingText(sync), "hello from a packaged bundle\n");
}

// 256 is not zero, but its low 8 bits are, so each byte is XORed with 0 and the plain copy comes
// out unchanged.
TEST_F(AssetLoaderTest, PlainCopyTakesTheXorPathWithAKeyOf256) {
    UsePackaged("plain");
    Locator::SetInst(std::make_shared<SettingsLocator>(256));
    EXPECT_EQ(GreetingText(Run(loader.LoadBundle("greeting.quorl3d"))), "hello from a packaged bundle\n");
}

TEST_F(AssetLoaderTest, DownloadedCopyIsLoadedFromItsFile) {
    UsePackaged("xor");
    // The server folder holds the copies as built; a path outside the packaged folder is never decoded.
    Locator::SetInst(std::make_shared<SettingsLocator>(421));
    AssetBundleManager::fileManager =
        std::make_shared<FolderTable>((krel::test::PackOutput("xor") / "server/Android/").string());
    EXPECT_EQ(GreetingText(Run(loader.LoadBundle("greeting.quorl3d"))), "hello from a packaged bundle\n");
    // The folder table still names a path for this bundle; the null comes from the file not being
    // there.
    EXPECT_EQ(Run(loader.LoadBundle("missing.quorl3d")), nullptr);
}

// The table now gives addresses of a local server in place of file paths. A missing bundle yields
// null and an error line made of the HTTP status line and, below it, the full address.
TEST_F(AssetLoaderTest, HttpLoaderFetchesThenOpens) {
    krel::tools::HttpServer server;
    ASSERT_TRUE(server.Start((krel::test::PackOutput("xor") / "server").string()));
    AssetBundleManager::fileManager = std::make_shared<FolderTable>(server.BaseUrl() + "/Android/");
    HttpAssetLoader http;
    EXPECT_EQ(GreetingText(Run(http.LoadBundle("greeting.quorl3d"))), "hello from a packaged bundle\n");

    EXPECT_EQ(Run(http.LoadBundle("absent.quorl3d")), nullptr);
    EXPECT_TRUE(log->Has(LogType::Error, "Load AssetBundle error：HTTP/1.1 404 Not Found\n" + server.BaseUrl() +
                                             "/Android/absent.quorl3d"));
    server.Stop();
}

// The source is set before the first Loader call, and the shared loader then carries the object it
// returns. A key and IV count as enciphered even with an XOR key of 0. Comparing addresses shows
// that a second call hands out the same loader.
TEST_F(AssetLoaderTest, SharedReaderTakesTheEncryptionSource) {
    AssetBundleLoad::SetEncryptionSource([] { return std::make_shared<AssetEncryption>("k", "v", 0); });
    auto& shared = AssetBundleLoad::Loader();
    ASSERT_TRUE(dynamic_cast<FileAssetLoader*>(shared.get()));
    ASSERT_TRUE(shared->encryption);
    EXPECT_TRUE(shared->CheckFileIsEncryptor());
    EXPECT_EQ(shared->GetXORKey(), 0);
    EXPECT_EQ(&AssetBundleLoad::Loader(), &shared);
}

}  // namespace

namespace {

// One recorder serves all three reads. Each read ends before the next begins, so the entries stand
// in call order: found, missing, found by the routine form.
TEST_F(AssetLoaderTest, BlockingAndRoutineStringReadsAnswerTheirCallback) {
    const std::string path = WritePackaged("client_version", "0.1.0.1");
    std::vector<std::optional<std::string>> got;
    auto record = [&](const std::optional<std::string>& t) { got.push_back(t); };
    EXPECT_EQ(StreamingAssetsLoader::LoadString(path, record), "0.1.0.1");
    EXPECT_FALSE(StreamingAssetsLoader::LoadString(path + ".none", record));
    Run(StreamingAssetsLoader::LoadStreamingString(path, record));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "0.1.0.1");
    EXPECT_FALSE(got[1]);  // a failed read still answers, with nothing
    EXPECT_EQ(got[2], "0.1.0.1");
}

}  // namespace
