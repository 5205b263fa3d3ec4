#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LuaClientFixture.h"
#include "client/script/Utility/Util.h"
#include "engine/ui/Camera.h"
#include "engine/core/Application.h"

namespace krel::test {
namespace {

using Tovrel::Util;
using engine::lua::LuaValue;

class UtilTest : public ScriptFixture {};

TEST_F(UtilTest, Conversions) {
    struct IntCase {
        LuaValue in;
        int32_t out;
    } ints[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {std::string(" 42 "), 42}, {std::string("-7"), -7},
                {true, 1}, {LuaValue(), 0}, {int64_t(9), 9}};
    for (const auto& c : ints) EXPECT_EQ(Util::Int(c.in), c.out) << c.in.ToString();
    for (const LuaValue& bad : {LuaValue(std::string("2.5")), LuaValue(std::string("x")), LuaValue(3e10), LuaValue(int64_t(1) << 40)})
        EXPECT_ANY_THROW(Util::Int(bad)) << bad.ToString();
    EXPECT_EQ(Util::Long(LuaValue(int64_t(1) << 60)), int64_t(1) << 60);
    EXPECT_EQ(Util::Long(LuaValue(1e12 + 0.5)), int64_t(1e12));

    EXPECT_FLOAT_EQ(Util::Float(2.5), 2.5f);
    EXPECT_FLOAT_EQ(Util::Float(1.23456), 1.23f);
    EXPECT_FLOAT_EQ(Util::Float(std::string("0.125")), 0.12f) << "halves to even";
    EXPECT_FLOAT_EQ(Util::Float(std::string("0.375")), 0.38f);

    EXPECT_EQ(Util::Uid("plain"), "plain");
    EXPECT_EQ(Util::Uid("a_b_c"), "c");
    EXPECT_EQ(Util::Uid("tail_"), "");
    for (int i = 0; i < 50; ++i) {
        float r = Util::Random(1.0f, 2.0f);
        EXPECT_TRUE(r >= 1.0f && r <= 2.0f);
    }
    EXPECT_EQ(Util::ConvertSecondToFormatString("{0:HH:mm:ss}", 86400 + 3723), "01:02:03");
    EXPECT_EQ(Util::ConvertSecondToFormatString("{{{0:mm}'}}", 125), "{02'}");
    EXPECT_EQ(Util::ConvertSecondToFormatString("{0:hh:mm tt}", 13 * 3600), "01:00 PM");
    EXPECT_THROW(Util::ConvertSecondToFormatString("{0}", -1), std::out_of_range);
    EXPECT_THROW(Util::ConvertSecondToFormatString("{1}", 1), std::invalid_argument);
}

TEST_F(UtilTest, FileNamesAndHashes) {
    struct UrlCase {
        const char* url;
        std::optional<std::string> name;
    } urls[] = {{"http://h/p/file.tar.gz", "file.tar"},
                {"http://h/p/", ""},
                {"", std::nullopt},
                {"noslash.txt", "noslash"},
                {"http://h/p/README", "README"}};
    for (const auto& c : urls) EXPECT_EQ(Util::GetFileNameFromUrl(c.url), c.name) << c.url;
    EXPECT_EQ(Util::GetFileExtName("a.b.lua"), "lua");
    EXPECT_EQ(Util::GetFileExtName("Makefile"), "");
    EXPECT_TRUE(Util::IsAbsoluteHttpPath("https://x"));
    EXPECT_FALSE(Util::IsAbsoluteHttpPath("ftp://x"));
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("中"), "aed1dfbc31703955e64806b799b67645");
    std::string in("\x01\xff", 2);
    EXPECT_EQ(Util::EncryptBuff(in, 0x1ff), std::string("\xfe\x00", 2));
    EXPECT_EQ(in, std::string("\x01\xff", 2)) << "the input is unchanged";
}

TEST_F(UtilTest, FilesAndFolders) {
    ScratchDir dir;
    std::string file = dir.str() + "/deep/er/data.bin";
    Util::CreateFile(file, "old contents");
    Util::CreateFile(file, std::string("ab\0c", 4));
    EXPECT_EQ(Util::GetFileText(file), std::string("ab\0c", 4));
    int64_t size = -1;
    EXPECT_EQ(Util::md5file(file, size).size(), 32u);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(Util::md5file(dir.str() + "/missing", size), "");
    EXPECT_EQ(size, 0);
    EXPECT_THROW(Util::GetFileText(dir.str() + "/missing"), std::runtime_error);

    dir.Write("flat/a.txt", "a");
    dir.Write("flat/sub/b.txt", "b");
    Util::CheckAndDeleteAllFilesInDir(dir.str() + "/flat");
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/flat/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.str() + "/flat/sub/b.txt")) << "sub-folders untouched";
    Util::CheckAndDeleteAllFilesInDir(dir.str() + "/none");

    std::string before = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir.str());
    EXPECT_EQ(Util::DataPath(), dir.str() + "/zin2prj/");
    EXPECT_FALSE(Util::IsDebugMode());
    dir.Write("dm.tmp", "");
    EXPECT_TRUE(Util::IsDebugMode());
    engine::Application::SetPersistentDataPath(before);
}

TEST_F(UtilTest, SceneObjectHelpers) {
    engine::GameObject* root = Util::GetOrCreateObjByPath("Root/A/B");
    EXPECT_EQ(Util::GetGameObjectNodePath(root), "Root/A/B");
    EXPECT_EQ(Util::GetOrCreateObjByPath("Root/A/B"), root) << "found, not made again";
    engine::GameObject* top = engine::GameObject::Find("Root");
    engine::GameObject* a = Util::Child(top, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Util::Child(top, "A/B"), root);
    EXPECT_EQ(Util::Child(top, "B"), nullptr);
    EXPECT_EQ(Util::Peer(root, "B"), root);
    EXPECT_THROW(Util::Peer(top, "X"), std::invalid_argument) << "no parent";
    EXPECT_EQ(Util::GetGameObjectNodePath(nullptr), "");

    // Depth first, each child before its own children.
    engine::GameObject* c = Util::GetOrCreateObjByPath("Root/C");
    Util::GetOrCreateObjByPath("Root/A/Target");
    engine::GameObject* shallow = Util::GetOrCreateObjByPath("Root/C/Target");
    (void)shallow;
    EXPECT_EQ(Util::FindObjectInChildren(top->transform(), "Target"), Util::Child(top, "A/Target"));
    EXPECT_EQ(Util::FindInChildren(nullptr, "Target"), nullptr);
    EXPECT_EQ(Util::FindInChildren(top->transform(), "Nope"), nullptr);

    // A white-listed child keeps its layer with its whole subtree.
    engine::GameObject* keep = Util::GetOrCreateObjByPath("Root/C/Fx_keep");
    engine::GameObject* under = Util::GetOrCreateObjByPath("Root/C/Fx_keep/Plain");
    std::vector<std::string> white{"_keep"};
    Util::SetLayer(top, 5, &white);
    EXPECT_EQ(top->layer(), 5);
    EXPECT_EQ(c->layer(), 5);
    EXPECT_EQ(keep->layer(), 0);
    EXPECT_EQ(under->layer(), 0);
    Util::SetLayer(top, 7);
    EXPECT_EQ(under->layer(), 7);
    EXPECT_THROW(Util::SetLayer(top, 1, nullptr), std::invalid_argument);
    Util::SetLayer(nullptr, 1);

    Util::ClearChild(c->transform());
    Step();
    EXPECT_EQ(c->transform()->childCount(), 0);
    Util::ClearChild(nullptr);

    engine::Camera* cam = Util::GetUICamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(Util::GetGameObjectNodePath(cam->gameObject()), "UICanvas/UICamera");
    EXPECT_EQ(Util::GetUICamera(), cam);
}

}  // namespace
}  // namespace krel::test
