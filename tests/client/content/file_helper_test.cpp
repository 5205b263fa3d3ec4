#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/FileHelper.h"
#include "client/content/utilities/MD5Job.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "abcdefghijklmnopqrstuvwxyzABCDEF";
constexpr const char* kIV = "ivIVivIVivI=";

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("krel_fh_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(FileHelper, EncodedFileIsStoredBesideItsFolderUnderTheDigestName) {
    TempDir dir;
    const std::string file = dir / "cfg/a.json";
    // md5("a.json" + key), computed outside the client
    const std::string stored = dir / "cfg\\e4050a49602335699fdb830e622e0f44";
    EXPECT_EQ(FileHelper::StoredPath(file, kKey, kIV), stored);

    FileHelper::CreateFile(file, Bytes(R"({"product":1})"), kKey, kIV);
    EXPECT_TRUE(fs::is_directory(dir / "cfg"));  // the folder of the name is made, though the file sits beside it
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(fs::is_regular_file(stored));
    EXPECT_NE(ReadFile(stored), R"({"product":1})");

    const auto back = FileHelper::ReadFileBytes(file, kKey, kIV);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Bytes(R"({"product":1})"));
    EXPECT_EQ(FileHelper::ReadFileText(file, kKey, kIV), R"({"product":1})");

    // Nothing but the folder and the stored file remain: no temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(FileHelper, FileStoredByAnEarlierRunIsFoundAgain) {
    TempDir dir;
    // The bytes an earlier run wrote: openssl enc -des-ede3-cbc of {"product":1}
    const std::vector<uint8_t> earlier = {0x2d, 0x37, 0xe6, 0xf7, 0xe5, 0x48, 0x15, 0x58,
                                          0x43, 0x32, 0x6b, 0xed, 0x20, 0x1d, 0xf5, 0xb1};
    std::ofstream(dir / "cfg\\e4050a49602335699fdb830e622e0f44", std::ios::binary)
        .write(reinterpret_cast<const char*>(earlier.data()), std::streamsize(earlier.size()));
    EXPECT_EQ(FileHelper::ReadFileText(dir / "cfg/a.json", kKey, kIV), R"({"product":1})");

    // And what this run writes reads back the same way on the next.
    FileHelper::CreateFile(dir / "cfg/b.json", Bytes("second"), kKey, kIV);
    const std::string stored = dir / ("cfg\\" + MD5Job::Md5Sum(std::string("b.json") + kKey));
    EXPECT_TRUE(fs::exists(stored));
    EXPECT_EQ(FileHelper::ReadFileText(dir / "cfg/b.json", kKey, kIV), "second");
}

TEST(FileHelper, WithoutKeyOrIVTheFileIsPlainAtItsPath) {
    TempDir dir;
    for (const auto& [key, iv] : std::vector<std::pair<std::string, std::string>>{{kKey, ""}, {"", kIV}, {"", ""}}) {
        const std::string file = dir / "plain/p.json";
        FileHelper::CreateFile(file, Bytes("plain bytes"), key, iv);
        EXPECT_EQ(ReadFile(file), "plain bytes");
        EXPECT_EQ(FileHelper::ReadFileText(file, key, iv), "plain bytes");
        FileHelper::CreateFile(file, Bytes("new"), key, iv);  // replaces
        EXPECT_EQ(ReadFile(file), "new");
        fs::remove(file);
    }
}

TEST(FileHelper, ReadFileTextDropsOneByteOrderMark) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBF" "ab", "ab"}, {"\xEF\xBB\xBF", ""}, {"ab", "ab"}, {"\xEF\xBB", "\xEF\xBF\xBD"}, {"", ""}};
    for (const auto& [bytes, text] : cases) {
        FileHelper::CreateFile(dir / "t.txt", Bytes(bytes));
        EXPECT_EQ(FileHelper::ReadFileText(dir / "t.txt"), text);
        FileHelper::CreateFile(dir / "e.txt", Bytes(bytes), kKey, kIV);
        EXPECT_EQ(FileHelper::ReadFileText(dir / "e.txt", kKey, kIV), text);
    }
}

TEST(FileHelper, MissingFileWarnsWithTheStoredPath) {
    TempDir dir;
    engine::ScopedLogCapture log;
    EXPECT_FALSE(FileHelper::ReadFileBytes(dir / "x/none.json", kKey, kIV));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "文件不存在 ：" + FileHelper::StoredPath(dir / "x/none.json", kKey, kIV)));
    EXPECT_EQ(FileHelper::ReadFileText(dir / "none.json"), "");
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "文件不存在 ：" + (dir / "none.json")));
}

TEST(FileHelper, WrongKeyOrDamagedFileIsAnError) {
    TempDir dir;
    FileHelper::CreateFile(dir / "a.json", Bytes("secret text"), kKey, kIV);
    // The other key gives another stored name: nothing is found.
    EXPECT_FALSE(FileHelper::ReadFileBytes(dir / "a.json", DESHelper::GetEncryptorKey(), kIV));
    // The right name with the wrong IV deciphers the first block wrong but
    // pads fine; a damaged last block does not.
    const std::string stored = FileHelper::StoredPath(dir / "a.json", kKey, kIV);
    std::string bytes = ReadFile(stored);
    bytes.back() ^= 0x5a;
    std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_THROW(FileHelper::ReadFileBytes(dir / "a.json", kKey, kIV), DESError);
    std::ofstream(stored, std::ios::binary | std::ios::trunc) << "abc";
    EXPECT_THROW(FileHelper::ReadFileText(dir / "a.json", kKey, kIV), DESError);
}
