/*
 * Checks the JSON text of the bundle tables in both directions: a dictionary is written and read
 * back, hand-written lists are parsed with loosely spelled members, and malformed text has to
 * throw FileListError. The last test turns to bundle names; it sets the active variants on the
 * shared loader of AssetBundleManager and so resets the manager at its end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/content/assetbundle/FileManager/FileListJson.h"

using namespace KrelGame::AssetBundleModule;
using nlohmann::ordered_json;

namespace {

TEST(FileListJson, TheTableIsWrittenAsTheJsonHelpersWriteIt) {
    FileInfoDict dict;
    AssetBundleFileInfo packaged;
    packaged.assetBundleName = "ui/main.quorl3d";
    packaged.internalName = "3f2a";
    packaged.downloadLevel = 2;
    // A quote, a backslash, a newline and a control byte: JSON has to escape each of them, so the
    // round trip covers all four.
    packaged.localHash = "h\"1\\\n\x01";
    // Both download members are set only to show that they are left out: the expected JSON lacks
    // them, and the MD5 reads back empty.
    packaged.downloadMD5 = "never saved";
    packaged.downloadHash = "never saved";
    // Beyond 32 bits, so a size narrowed to an int on either path would come back changed.
    packaged.size = 5000000000LL;
    dict.Set(packaged.assetBundleName, packaged);
    AssetBundleFileInfo downloaded;
    downloaded.assetBundleName = "名前.quorl3d";
    downloaded.internalName = "x";
    downloaded.inAppAssetMark = 1;
    downloaded.abbLevel = -3;
    dict.Set(downloaded.assetBundleName, downloaded);

    // ordered_json keeps insertion order, so comparing the text also pins the order of entries and
    // members.
    ordered_json expected = ordered_json::object();
    for (const auto& [key, r] : dict)
        expected[key] = {{"assetBundleName", r.assetBundleName}, {"internalName", r.internalName},
                         {"downloadLevel", r.downloadLevel},     {"localHash", r.localHash},
                         {"size", r.size},                       {"abbLevel", r.abbLevel},
                         {"inAppAssetMark", r.inAppAssetMark},   {"LoadName", r.LoadName()}};
    const std::string text = FileListJson::WriteFileInfoDict(dict);
    EXPECT_EQ(text, expected.dump(2));
    EXPECT_EQ(FileListJson::WriteFileInfoDict({}), ordered_json::object().dump(2));

    // Read back: the saved members, in order; no download fields.
    FileInfoDict back = FileListJson::ReadFileInfoDict(text);
    ASSERT_EQ(back.Size(), 2u);
    EXPECT_EQ(back.begin()->first, "ui/main.quorl3d");
    const auto* r = back.Find("ui/main.quorl3d");
    EXPECT_EQ(r->localHash, packaged.localHash);
    EXPECT_EQ(r->size, 5000000000LL);
    EXPECT_EQ(r->LoadName(), "3f2a");
    EXPECT_EQ(r->downloadMD5, "");
    EXPECT_EQ(back.Find("名前.quorl3d")->LoadName(), "名前.quorl3d");
}

TEST(FileListJson, ReadingMatchesNamesExactlyFirstThenIgnoringCase) {
    auto list = FileListJson::ReadFileList(R"({
      "a.quorl3d": {"NAME": "ci", "name": "exact", "Size": "42", "md5": "low", "downloadlevel": 2.0, "extra": [1]},
      "b.quorl3d": null,
      "a.quorl3d": {"name": "again"} })");
    // Three members give two entries: the repeated key fills one, and the null value still makes
    // an entry with default fields.
    ASSERT_EQ(list.Size(), 2u);
    const auto* a = list.Find("a.quorl3d");
    EXPECT_EQ(a->name, "again");  // a repeated key replaces the entry in its first place
    EXPECT_EQ(list.begin()->first, "a.quorl3d");
    // NAME comes before name, so a reader taking the first match regardless of case would answer
    // ci. The quoted 42 and the 2.0 both convert to integers.
    auto first = FileListJson::ReadFileList(R"({"a.quorl3d": {"NAME": "ci", "name": "exact", "Size": "42",
      "md5": "low", "downloadlevel": 2.0, "abbLevel": 7}})");
    const auto* f = first.Find("a.quorl3d");
    EXPECT_EQ(f->name, "exact");
    EXPECT_EQ(f->size, 42);
    EXPECT_EQ(f->MD5, "low");
    EXPECT_EQ(f->downloadLevel, 2);
    EXPECT_EQ(f->abbLevel, 7);
    EXPECT_EQ(list.Find("b.quorl3d")->size, 0);
    EXPECT_TRUE(FileListJson::ReadFileList("null").Empty());
}

TEST(FileListJson, MalformedListsAreRefused) {
    // Among the causes are a cut-off object, an array at the top, a level above the signed 32-bit
    // maximum of 2147483647, a size no 64-bit integer can hold, and a byte that is not valid
    // UTF-8.
    const char* cases[] = {
        "",
        "{",
        "[]",
        R"({"a": 3})",
        R"({"a": {"size": "ten"}})",
        R"({"a": {"size": {}}})",
        R"({"a": {"downloadLevel": 3000000000}})",
        R"({"a": {"size": 1e300}})",
        "{\"a\": {\"name\": \"\xff\"}}",
    };
    for (const char* text : cases) EXPECT_THROW(FileListJson::ReadFileList(text), FileListError) << text;
    EXPECT_THROW(FileListJson::ReadNameDict(R"({"a": {}})"), FileListError);
    EXPECT_EQ(*FileListJson::ReadNameDict(R"({"a.quorl3d": "x1"})").Find("a.quorl3d"), "x1");
}

}  // namespace

#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"

namespace {

TEST(BundleNames, WhatCountsAsABundle) {
    // The active variants decide the result: text.quorl3d.hd counts while text.quorl3d.sd does
    // not. A variant with no name before it, as in .hd, is refused.
    AssetBundleManager::EnsureLoader()->SetActiveVariants({"hd", "zh"});
    ABFileLocalMgr table;
    const std::pair<const char*, bool> cases[] = {
        {"ui.quorl3d", true},       {"intro.mp4", true},       {"Android", true},         {"text.quorl3d.hd", true},
        {"labels.zh", true},        {".hd", false},            {"hd", false},              {"", false},
        {"text.quorl3d.sd", false}, {"FileList.json", false},  {"AssetBundleManifest.json", false},
    };
    for (const auto& [name, bundle] : cases) EXPECT_EQ(table.CheckIsAssetBundle(name), bundle) << name;
    AssetBundleManager::ResetForTests();
}

}  // namespace
