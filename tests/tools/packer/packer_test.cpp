/*
 * Packs a small set of sources into a temporary folder and checks the result by loading it with
 * the engine's own bundle classes. The fixture writes the sources and a JSON description; a test
 * may change either, calls Pack, then reads the plain files under server/Android or the copies
 * under packaged/Android. The checks cover bundle contents, naming, the file list, the manifest,
 * encoding, rebuilds and refused input. The last test runs the command line tool as a separate
 * process and looks at its exit codes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Log.h"
#include "tests/engine/content/ContentFixture.h"
#include "tools/packer/lib/BundlePacker.h"
#include "tools/packer/lib/Md5.h"

using namespace engine;
using content_test::ReadFile;
using content_test::Rgba;
using content_test::TempDir;
using content_test::WriteFile;
using krel::packer::BundlePacker;
using krel::packer::PackDescription;
using krel::packer::PackError;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Each test gets its own source and output folders and its own description, so a change made in
// one does not reach another.
class PackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto src = sources.path();
        WriteFile(src / "ui/main.prefab", std::string(R"({"name":"UI_Main","children":[]})"));
        // The left two columns are red and the right two blue, matching the two sprite rectangles
        // in the description, so a wrongly placed cut shows up in the pixels.
        WriteFile(src / "ui/atlas.png", content_test::MakePng(4, 2, [](int x, int) {
                      return x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                  }));
        WriteFile(src / "ui/bg.jpg", content_test::MakeSolidJpeg(8, 8, {10, 200, 10, 255}));
        WriteFile(src / "common/notes.txt", std::string("shared text"));
        WriteFile(src / "text/hd.txt", std::string("high"));
        WriteFile(src / "text/sd.txt", std::string("low"));
        WriteFile(src / "lua/Main.lua", std::string("function Main() end"));
        WriteFile(src / "lua/Framework/Game.lua", std::string("Game = {}"));
        WriteFile(src / "lua64/Main.lua", std::string("-- 64"));
        WriteFile(src / "lua64/Framework/Game.lua", std::string("Game64 = {}"));
        WriteFile(src / "config/client/Items.json", std::string(R"([["id"],[1]])"));
        WriteFile(src / "config/Root.json", std::string("[]"));
        // The length 12 is given because the bytes begin with zeros, which would otherwise end the
        // string at once. The literal is split after \x18 because the f of "ftyp" is a hex digit
        // and would be read as part of the escape.
        WriteFile(src / "video/Intro.mp4", std::string("\0\0\0\x18" "ftypmp42", 12));
        // The tests address these bundles by position: 0 is UI_Main, 1 is common, then the hd and
        // sd variants of text. UI_Main depends on plain "text", without saying which variant.
        description = json::parse(R"({
          "platform": "Android",
          "bundles": [
            { "name": "UI_Main", "downloadLevel": 1, "abbLevel": 2, "dependencies": ["common", "text"],
              "assets": [ { "file": "ui/main.prefab", "name": "UI_Main" },
                          { "file": "ui/atlas.png", "type": "spritesheet",
                            "sprites": [ { "name": "red", "rect": [0, 0, 2, 2], "pivot": [0, 0] },
                                         { "name": "blue", "rect": [2, 0, 2, 2] } ] },
                          { "file": "ui/bg.jpg", "type": "sprite" } ] },
            { "name": "common", "assets": [ { "folder": "common" } ] },
            { "name": "text", "variant": "hd", "assets": [ { "file": "text/hd.txt", "name": "label.txt" } ] },
            { "name": "text", "variant": "sd", "assets": [ { "file": "text/sd.txt", "name": "label.txt" } ] }
          ],
          "scripts": { "folder": "lua", "folder64": "lua64" },
          "configs": { "folder": "config", "downloadLevel": 2 },
          "videos": [ { "file": "video/Intro.mp4", "downloadLevel": 3 } ]
        })");
    }
    // Bundles opened by a test stay loaded until they are unloaded, so what is left over is
    // dropped here before the next test.
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

    // The description is parsed anew on every call, so edits to it take effect at the next Pack.
    // The output folder stays the same, which makes a second call a rebuild over the first.
    krel::packer::PackResult Pack() {
        return BundlePacker(PackDescription::Parse(description), sources.path().string(), out.path().string()).Pack();
    }
    std::filesystem::path Server() const { return out.path() / "server/Android"; }
    std::filesystem::path Packaged() const { return out.path() / "packaged/Android"; }
    AssetBundle* Open(const std::string& file) { return AssetBundle::LoadFromFile((Server() / file).string()); }

    TempDir sources, out;
    json description;
};

}  // namespace

TEST_F(PackerTest, BundlesLoadBack) {
    Pack();
    AssetBundle* ui = Open("ui_main.quorl3d");
    ASSERT_TRUE(ui);
    // The sheet is listed once under its file stem "atlas"; its sprites red and blue are not
    // listed as assets of their own.
    EXPECT_EQ(ui->GetAllAssetNames(), (std::vector<std::string>{"UI_Main", "atlas", "bg"}));
    // Lookup ignores case: the asset is stored as "UI_Main" and found as "ui_main".
    auto* prefab = ui->LoadAsset("ui_main");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(ui->archive().entries()[0].classId, ClassId::GameObject);
    auto sprites = ui->LoadAllAssets<Sprite>();
    // Two sprites are cut from the sheet and one is made from bg.jpg.
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0]->name(), "red");
    EXPECT_EQ(sprites[0]->texture()->GetPixel(0, 0), (Texture2D::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(sprites[1]->rect(), (Rect{2, 0, 2, 2}));
    EXPECT_EQ(sprites[2]->name(), "bg");
    // With no rectangle given, a sprite covers its whole image, here 8 by 8.
    EXPECT_EQ(sprites[2]->rect(), (Rect{0, 0, 8, 8}));

    AssetBundle* common = Open("common.quorl3d");
    ASSERT_TRUE(common);
    auto* notes = common->LoadAsset<TextAsset>("notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text(), "shared text");
    // The variant follows the extension, so hd and sd lie side by side as text.quorl3d.hd and
    // text.quorl3d.sd.
    AssetBundle* hd = Open("text.quorl3d.hd");
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->name(), "text.quorl3d.hd");
    EXPECT_EQ(hd->LoadAsset<TextAsset>("label.txt")->text(), "high");
}

TEST_F(PackerTest, ScriptAndConfigBundlesFollowTheFolderNaming) {
    auto result = Pack();
    // Each folder below the root adds a lower-case part joined by an underscore, and the 64 suffix
    // comes last: Framework/Game.lua from lua64 lands in lua_framework_64.quorl3d as game.lua.
    // Files directly in the root go to the bundle with no folder part.
    struct Case {
        const char* bundle;
        const char* asset;
        const char* text;
    } cases[] = {
        {"lua.quorl3d", "main.lua", "function Main() end"},
        {"lua_64.quorl3d", "main.lua", "-- 64"},
        {"lua_framework.quorl3d", "game.lua", "Game = {}"},
        {"lua_framework_64.quorl3d", "game.lua", "Game64 = {}"},
        {"lua_config_client.quorl3d", "items.json", R"([["id"],[1]])"},
        {"lua_config.quorl3d", "root.json", "[]"},
    };
    for (const auto& c : cases) {
        AssetBundle* b = Open(c.bundle);
        ASSERT_TRUE(b) << c.bundle;
        auto* t = b->LoadAsset<TextAsset>(c.asset);
        ASSERT_TRUE(t) << c.bundle << " " << c.asset;
        EXPECT_EQ(t->text(), c.text);
        // Unloaded inside the loop because lua_config_client.quorl3d is opened again further down.
        b->Unload(true);
    }
    // Only the folders count and the last path part is dropped, so "Config/client/AssetDict.json"
    // gives lua_config_client and a bare "Main" gives plain lua.
    EXPECT_EQ(BundlePacker::TextBundleName("Config/client/AssetDict.json"), "lua_config_client.quorl3d");
    EXPECT_EQ(BundlePacker::TextBundleName("Framework/Game", "_64"), "lua_framework_64.quorl3d");
    EXPECT_EQ(BundlePacker::TextBundleName("Main"), "lua.quorl3d");

    // The asset dictionary: class id -> lower-case asset name -> bundle (variants under their base name).
    EXPECT_EQ(result.assetDictBundle, "lua_config_client.quorl3d");
    AssetBundle* cfg = Open("lua_config_client.quorl3d");
    auto* dictAsset = cfg->LoadAsset<TextAsset>("assetdict.json");
    ASSERT_TRUE(dictAsset);
    json dict = json::parse(dictAsset->text());
    EXPECT_EQ(dict["1"]["ui_main"], "ui_main.quorl3d");
    // One source file can appear under two classes: atlas.png is found under 28 by its own name,
    // while the sprite red cut from it is found under 213.
    EXPECT_EQ(dict["28"]["atlas"], "ui_main.quorl3d");
    EXPECT_EQ(dict["213"]["red"], "ui_main.quorl3d");
    EXPECT_EQ(dict["213"]["bg"], "ui_main.quorl3d");
    EXPECT_EQ(dict["49"]["notes.txt"], "common.quorl3d");
    EXPECT_EQ(dict["49"]["label.txt"], "text.quorl3d");
    // Script bundles hold text assets too, yet their files are left out of the dictionary.
    EXPECT_FALSE(dict["49"].contains("main.lua"));
}

TEST_F(PackerTest, FileListRecordsEveryFileInThePartsFormat) {
    auto result = Pack();
    std::string text = ReadFile(Server() / "FileList.json");
    EXPECT_EQ(text, ReadFile(Packaged() / "FileList.json"));
    // Checked on the raw text, because parsing would lose the layout.
    EXPECT_NE(text.find("\n  \"ui_main.quorl3d\": {\n    \"name\""), std::string::npos) << "two-space indent";
    // ordered_json keeps members in file order; plain json sorts them by name, and the member
    // order check below would then fail.
    ordered_json list = ordered_json::parse(text);
    for (const char* name : {"ui_main.quorl3d", "common.quorl3d", "text.quorl3d.hd", "text.quorl3d.sd",
                             "lua.quorl3d", "lua_64.quorl3d", "lua_config_client.quorl3d", "Android",
                             "AssetBundleManifest.json", "Intro.mp4"})
        EXPECT_TRUE(list.contains(name)) << name;
    // Equal counts mean that the list has no entry beyond the files the packer reports.
    EXPECT_EQ(list.size(), result.files.size());
    for (auto& [key, rec] : list.items()) {
        std::vector<std::string> members;
        for (auto& [m, v] : rec.items()) members.push_back(m);
        EXPECT_EQ(members, (std::vector<std::string>{"name", "size", "assetsHash", "MD5", "downloadLevel", "abbLevel"}))
            << key;
        EXPECT_EQ(rec["name"], key);
        std::string bytes = ReadFile(Server() / key);
        EXPECT_TRUE(rec["size"].is_number_integer());
        // Size and MD5 describe the file as it lies in the server folder, so both are worked out
        // again from those bytes.
        EXPECT_EQ(rec["size"].get<int64_t>(), int64_t(bytes.size())) << key;
        EXPECT_EQ(rec["MD5"], krel::packer::Md5::Of(bytes)) << key;
        EXPECT_EQ(rec["MD5"].get<std::string>().size(), 32u);
        EXPECT_EQ(rec["assetsHash"].get<std::string>().size(), 32u);
    }
    EXPECT_EQ(list["ui_main.quorl3d"]["downloadLevel"], 1);
    EXPECT_EQ(list["ui_main.quorl3d"]["abbLevel"], 2);
    // The level is set once for the whole configs section and passes to the bundles made from it.
    EXPECT_EQ(list["lua_config.quorl3d"]["downloadLevel"], 2);
    EXPECT_EQ(list["Intro.mp4"]["downloadLevel"], 3);
    EXPECT_EQ(ReadFile(Server() / "Intro.mp4"), ReadFile(sources.path() / "video/Intro.mp4"));

    // Unchanged content keeps its hash across builds; changed content changes it.
    std::string hash = list["common.quorl3d"]["assetsHash"];
    std::string uiHash = list["ui_main.quorl3d"]["assetsHash"];
    // Only the prefab changes, from no children to one, so just the bundle that holds it may get a
    // new hash. The common bundle stays equal although ui_main depends on it.
    WriteFile(sources.path() / "ui/main.prefab", std::string(R"({"name":"UI_Main","children":[1]})"));
    Pack();
    ordered_json again = ordered_json::parse(ReadFile(Server() / "FileList.json"));
    EXPECT_EQ(again["common.quorl3d"]["assetsHash"], hash);
    EXPECT_NE(again["ui_main.quorl3d"]["assetsHash"], uiHash);
}

TEST_F(PackerTest, ManifestCarriesDependenciesAndVariants) {
    Pack();
    std::string error;
    auto m = AssetBundleManifest::FromJson(ReadFile(Server() / "AssetBundleManifest.json"), error);
    ASSERT_TRUE(m) << error;
    // The plain dependency "text" is resolved to one concrete file, the hd variant.
    EXPECT_EQ(m->GetDirectDependencies("ui_main.quorl3d"),
              (std::vector<std::string>{"common.quorl3d", "text.quorl3d.hd"}));
    // Neither common nor text has dependencies of its own, so the full set equals the direct one.
    EXPECT_EQ(m->GetAllDependencies("ui_main.quorl3d"), m->GetDirectDependencies("ui_main.quorl3d"));
    EXPECT_EQ(m->GetAllAssetBundlesWithVariant(), (std::vector<std::string>{"text.quorl3d.hd", "text.quorl3d.sd"}));
    // Bundles keep the order of the description; sorted by name, common would come first.
    EXPECT_EQ(m->GetAllAssetBundles().front(), "ui_main.quorl3d");
    ordered_json list = ordered_json::parse(ReadFile(Server() / "FileList.json"));
    EXPECT_EQ(m->GetAssetBundleHash("common.quorl3d"), list["common.quorl3d"]["assetsHash"]);

    // The platform's own bundle carries the same manifest.
    AssetBundle* platform = Open("Android");
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->LoadAsset<TextAsset>("AssetBundleManifest")->text(),
              ReadFile(Server() / "AssetBundleManifest.json"));
}

TEST_F(PackerTest, PackagedCopiesAreXorEncodedUnderTheirInternalNames) {
    // 0x1A5 & 0xFF is 0xA5, the value used for decoding below.
    description["xorKey"] = 0x1A5;  // only the low 8 bits act
    description["nameKey"] = "20260101";
    auto result = Pack();
    ordered_json names = ordered_json::parse(ReadFile(Packaged() / "ABDESNameDict.json"));
    ordered_json list = ordered_json::parse(ReadFile(Packaged() / "FileList.json"));
    EXPECT_EQ(names.size(), list.size());  // every file-list entry has its internal name
    for (auto& [name, rec] : list.items()) {
        std::string internal = names[name];
        EXPECT_EQ(internal, result.internalNames[name]);
        std::string plain = ReadFile(Server() / name);
        std::string stored = ReadFile(Packaged() / internal);
        // The platform's bundle has no extension, so it has to be matched by name.
        bool bundle = name.find(".quorl3d") != std::string::npos || name == "Android";
        if (bundle) {
            // The internal name follows from the file name and the name key alone, so it can be
            // worked out here without the packer's result.
            EXPECT_EQ(internal, BundlePacker::InternalName(name, "20260101"));
            EXPECT_FALSE(std::filesystem::exists(Packaged() / name)) << name;
            ASSERT_EQ(stored.size(), plain.size());
            // XOR with the same byte undoes itself: 0x55 is stored as 0xF0, and 0xF0 ^ 0xA5 gives
            // 0x55 again. The length therefore stays the same.
            for (char& c : stored) c = char(uint8_t(c) ^ 0xA5);
        } else {
            // The lists and the video are not bundles; they keep their names and their plain
            // bytes.
            EXPECT_EQ(internal, name);
        }
        EXPECT_EQ(stored, plain) << name;
    }
    // A decoded packaged copy loads like the server's.
    std::string copy = ReadFile(Packaged() / result.internalNames["common.quorl3d"]);
    std::vector<uint8_t> bytes(copy.begin(), copy.end());
    for (auto& b : bytes) b ^= 0xA5;
    AssetBundle* b = AssetBundle::LoadFromMemory(std::move(bytes));
    ASSERT_TRUE(b);
    // Loaded from memory, the bundle has no file name to go by, so this name comes from its own
    // contents.
    EXPECT_EQ(b->name(), "common.quorl3d");
}

TEST_F(PackerTest, KeysWithoutLowBitsStorePlainCopies) {
    // 256 is 0x100, whose low 8 bits are all zero. XOR with zero changes nothing, so the copies
    // keep their public names and no name dictionary is written.
    description["xorKey"] = 256;
    Pack();
    EXPECT_FALSE(std::filesystem::exists(Packaged() / "ABDESNameDict.json"));
    EXPECT_EQ(ReadFile(Packaged() / "ui_main.quorl3d"), ReadFile(Server() / "ui_main.quorl3d"));
}

TEST_F(PackerTest, RemovesFilesOfEarlierBuilds) {
    Pack();
    // Position 1 is common. UI_Main's dependencies must be emptied as well, since naming a bundle
    // that is gone makes Pack throw.
    description["bundles"].erase(1);
    description["bundles"][0]["dependencies"] = json::array();
    Pack();
    EXPECT_FALSE(std::filesystem::exists(Server() / "common.quorl3d"));
    EXPECT_FALSE(std::filesystem::exists(Packaged() / "common.quorl3d"));
}

TEST_F(PackerTest, BadDescriptionsAndSourcesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* expect;
    };
    // Each case breaks one thing in a valid description and names a part of the message it must
    // cause. For the sprite, x 3 plus width 2 reaches 5 in an image 4 wide. For the duplicate, the
    // folder entry already brings in notes.txt before the file is named again.
    std::vector<Case> cases = {
        {"unknown dependency", [](json& d) { d["bundles"][0]["dependencies"] = {"nowhere"}; }, "unknown bundle"},
        {"path outside", [](json& d) { d["bundles"][1]["assets"][0] = {{"file", "../etc/passwd"}}; }, "leaves"},
        {"absolute path", [](json& d) { d["bundles"][1]["assets"][0] = {{"file", "/etc/passwd"}}; }, "relative"},
        {"missing file", [](json& d) { d["bundles"][1]["assets"][0] = {{"file", "none.txt"}}; }, "cannot read"},
        {"not an image", [](json& d) { d["bundles"][1]["assets"][0] = {{"file", "common/notes.txt"}, {"type", "texture"}}; },
         "PNG or JPEG"},
        {"bad record", [](json& d) { d["bundles"][1]["assets"][0] = {{"file", "common/notes.txt"}, {"type", "material"}}; },
         "JSON record"},
        {"sprite outside", [](json& d) { d["bundles"][0]["assets"][1]["sprites"][0]["rect"] = {3, 0, 2, 2}; },
         "outside its texture"},
        {"duplicate asset",
         [](json& d) { d["bundles"][1]["assets"].push_back({{"file", "common/notes.txt"}}); }, "two assets"},
        {"same asset in two bundles",
         [](json& d) { d["bundles"].push_back({{"name", "other"}, {"assets", {{{"folder", "common"}}}}}); },
         "in both"},
        {"cycle",
         [](json& d) {
             // ui_main already depends on common, so this one entry closes the circle.
             d["bundles"][1]["dependencies"] = {"ui_main"};
         },
         "through other bundles"},
        {"wrong type", [](json& d) { d["bundles"][0]["downloadLevel"] = "1"; }, "must be an integer"},
        {"unknown asset type", [](json& d) { d["bundles"][1]["assets"][0]["type"] = "hologram"; }, "unknown asset type"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps earlier damage from hiding the error under test.
        json d = description;
        c.change(d);
        try {
            // Parsing and packing share the try block, because an error may come from either.
            // Another exception type is not caught below and fails the test.
            BundlePacker(PackDescription::Parse(d), sources.path().string(), out.path().string()).Pack();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const PackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST_F(PackerTest, CommandLineTool) {
    // The tool sits in the build tree three folders above this test program.
    const char* env = std::getenv("KREL_BUILD_DIR");
    // The first parent_path strips the program's own name and the other three climb the folders.
    // KREL_BUILD_DIR, when set, wins over this.
    std::string build = env ? env : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path().parent_path().string();
    std::string tool = build + "/tools/packer/krel-pack";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    WriteFile(out.path() / "desc.json", description.dump());
    auto run = [&](const std::string& args) {
        std::string cmd = tool + " " + args + " >/dev/null 2>&1";
        // system returns a wait status, not the exit code, so it has to be unpacked; a run that
        // did not exit normally counts as -1.
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--bogus"), 2);
    // Sources alone are not enough: a missing option is a usage error with code 2, while a
    // description that cannot be parsed ends with 1 below.
    EXPECT_EQ(run("--sources " + sources.path().string()), 2);
    // A folder of its own keeps the tool's output apart from the description files written next to
    // it.
    std::string target = (out.path() / "tool").string();
    EXPECT_EQ(run("--sources " + sources.path().string() + " --description " + (out.path() / "desc.json").string() +
                  " --output " + target),
              0);
    EXPECT_TRUE(std::filesystem::exists(target + "/server/Android/FileList.json"));
    WriteFile(out.path() / "bad.json", std::string("{ nope"));
    EXPECT_EQ(run("--sources " + sources.path().string() + " --description " + (out.path() / "bad.json").string() +
                  " --output " + target),
              1);
}
