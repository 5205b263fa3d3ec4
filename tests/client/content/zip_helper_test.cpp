/*
 * Checks the archive helper's searching, packing, unpacking, digest and string encryption. Input
 * archives are built in memory with libzip, which lets a test choose entry names with backslashes,
 * ".." or absolute paths, while round trips use the helper's own packing. The fixture places the
 * packaged folder in a temporary directory and captures the log, so that refusals can be counted
 * as error lines. Encrypted text is compared with the output of the openssl command, an
 * independent implementation. The archive name source and the encryptor settings are static, so
 * tear-down clears them for the next test.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/content/utilities/Base64.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/EncryptorSettings.h"
#include "client/content/zip/ZipHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "tests/support/TempDir.h"

using KrelGame::ZipError;
using KrelGame::ZipHelper;
using engine::LogType;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// An archive with the entries given in order, names as they stand (hostile ones included).
std::vector<uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its reference to the source. The extra reference taken here
    // keeps the buffer alive so that the finished bytes can be read back, and zip_source_free
    // releases it at the end.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, body] : entries) {
        // libzip reads entry data only when the archive is closed, so each body needs memory that
        // lasts until then. The copy is passed with the flag 1, which makes libzip free it; an
        // empty body has no copy and passes 0.
        char* copy = body.empty() ? nullptr : static_cast<char*>(malloc(body.size()));
        if (copy) memcpy(copy, body.data(), body.size());
        zip_source_t* src = zip_source_buffer(z, copy, body.size(), copy ? 1 : 0);
        zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written into the buffer here, so its size and bytes can be read only after
    // this call.
    zip_close(z);
    zip_source_open(out);
    // The position at the end of the source is its size; the second seek goes back so that the
    // read starts at the first byte.
    zip_source_seek(out, 0, SEEK_END);
    const auto size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

class ZipHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::ResetForTests();
        engine::Application::SetStreamingAssetsPath((dir.path() / "packaged").string());
        fs::create_directories(dir.path() / "packaged");
    }
    void TearDown() override {
        ZipHelper::SetServerJsonNameSource({});
        KrelGame::Utilities::EncryptorSettings::Reset();
        engine::Platform::ResetForTests();
    }
    krel::test::TempDir dir;
    // As a member the capture begins before SetUp and lasts beyond TearDown, so messages from both
    // are caught too.
    engine::ScopedLogCapture log;
};

TEST_F(ZipHelperTest, FindsEntryByFileNameInAnyFolder) {
    const auto archive = MakeZip({{"other.json", "x"},
                                  {"cfg\\empty\\product.json", ""},  // reads 0 bytes: skipped
                                  {"cfg\\product.json", "first"},
                                  {"more/product.json", "second"}});
    // Both kinds of slash separate folders, and the first non-empty match in archive order wins,
    // so "second" is never reached.
    EXPECT_EQ(ZipHelper::UnZipToBuffer(archive, "product.json"), Bytes("first"));
    EXPECT_FALSE(ZipHelper::UnZipToBuffer(archive, "Product.json"));  // case counts
    // A zip file keeps its directory at the end, so half an archive cannot be opened. A damaged
    // archive throws, while a name that is not found gives an empty optional.
    EXPECT_THROW(ZipHelper::UnZipToBuffer(std::vector<uint8_t>(archive.begin(), archive.begin() + archive.size() / 2),
                                          "product.json"),
                 ZipError);
    EXPECT_THROW(ZipHelper::UnZipToBuffer(Bytes("not a zip"), "x"), ZipError);
}

TEST_F(ZipHelperTest, PackagedServerArchive) {
    const auto archive = MakeZip({{"cfg\\product.json", R"({"a":"b"})"}});
    const std::string path = dir.Write("packaged/serverjson.zip", std::string(archive.begin(), archive.end()));
    // Only the last part of the address, product.json, is used to look up the entry.
    EXPECT_EQ(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("https://cdn.example/shop/product.json"),
              Bytes(R"({"a":"b"})"));
    // The size in this line is that of the whole archive, not of the nine-byte entry.
    const std::string ok = "读取配置product.json成功，路径：" + path + "，配置大小：" + std::to_string(archive.size());
    EXPECT_TRUE(log->Has(ok));
    log->Clear();
    // Missing entry: nothing, after the same success line.
    EXPECT_FALSE(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("absent.json"));
    EXPECT_TRUE(log->HasPart("读取配置absent.json成功"));

    // Enciphered packages read the archive under its other name.
    ZipHelper::SetServerJsonNameSource([] { return std::optional<std::string>("f00d.bin"); });
    log->Clear();
    // No f00d.bin exists yet. The good serverjson.zip is still there but must not be used in its
    // place.
    EXPECT_FALSE(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("product.json"));
    const std::string renamed = engine::Application::streamingAssetsPath() + "/f00d.bin";
    EXPECT_TRUE(log->Has("改名后的serverjson.zip文件路径:" + renamed));
    EXPECT_TRUE(log->Has(LogType::Error, "读取配置product.json失败，路径：" + renamed +
                                             "，错误：Cannot connect to destination host"));

    // A truncated archive: nothing and an error line.
    dir.Write("packaged/f00d.bin", std::string(archive.begin(), archive.begin() + 30));
    log->Clear();
    EXPECT_FALSE(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("product.json"));
    EXPECT_EQ(log->Count(LogType::Error), 1u);
}

TEST_F(ZipHelperTest, ZipAndUnzipRoundTrips) {
    const fs::path src = dir.path() / "src";
    dir.Write("src/a.txt", "alpha");
    dir.Write("src/sub/b.txt", "beta");
    fs::create_directories(src / "empty");
    const std::string tree = (dir.path() / "tree.zip").string();
    ZipHelper::ZipFileDirectory(src.string(), tree, 6);
    ZipHelper::UnZip(tree, (dir.path() / "out").string(), true);
    // Entry names are relative to the packed folder: a.txt lands directly in out, not in out/src.
    EXPECT_EQ(ReadText(dir.path() / "out/a.txt"), "alpha");
    EXPECT_EQ(ReadText(dir.path() / "out/sub/b.txt"), "beta");
    EXPECT_FALSE(fs::exists(dir.path() / "out/empty"));  // empty folders give no entry

    // Flat list with the byte cipher and progress.
    std::vector<int32_t> progress;
    const std::string flat = (dir.path() / "flat.zip").string();
    ZipHelper::ZipFiles({(src / "a.txt").string(), (src / "sub/b.txt").string()}, flat,
                        [&](int32_t n) { progress.push_back(n); }, 0x120, 9);
    // The callback receives the running number of files done, once per file.
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2}));
    std::ifstream in(flat, std::ios::binary);
    std::vector<uint8_t> archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto a = ZipHelper::UnZipToBuffer(archive, "a.txt");
    ASSERT_TRUE(a);
    // The buffer comes back still enciphered. Only the low byte of the key counts: 0x120 becomes
    // 0x20, and applying the same XOR again restores the text.
    for (auto& byte : *a) byte ^= 0x20;
    EXPECT_EQ(*a, Bytes("alpha"));

    // A "/" path has no backslash: the entry is named after the whole path.
    const std::string one = (dir.path() / "one.zip").string();
    ZipHelper::ZipFile((src / "a.txt").string(), one);
    std::ifstream oneIn(one, std::ios::binary);
    std::vector<uint8_t> oneBytes((std::istreambuf_iterator<char>(oneIn)), std::istreambuf_iterator<char>());
    zip_error_t error;
    // The zero leaves the memory with the vector, so oneBytes must outlive the opened archive.
    zip_source_t* s = zip_source_buffer_create(oneBytes.data(), oneBytes.size(), 0, &error);
    zip_t* z = zip_open_from_source(s, ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(std::string(zip_get_name(z, 0, 0)), (src / "a.txt").string());
    // This closes the archive without writing and also releases the source, which the archive has
    // owned since it was opened.
    zip_discard(z);
    ZipHelper::ZipFile((src / "a.txt").string(), one, 1, 2);  // two-byte blocks
    EXPECT_EQ(ZipHelper::UnZipToBuffer(oneBytes, "a.txt"), Bytes("alpha"));

    // The message is checked as well as the type, so the exception is caught by hand, and FAIL
    // covers the case where nothing is thrown.
    try {
        ZipHelper::ZipFile((src / "none.txt").string(), one);
        FAIL();
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("指定要压缩的文件: " + (src / "none.txt").string() + " 不存在!"),
                  std::string::npos);
    }
}

TEST_F(ZipHelperTest, UnzipKeepsExistingFilesUnlessOverwriting) {
    const auto archive = MakeZip({{"keep.txt", "new"}, {"deep\\er\\f.txt", "f"}, {"folder/", ""}});
    const fs::path out = dir.path() / "out";
    dir.Write("out/keep.txt", "old");
    // Without overwriting, an existing file is passed over but the rest is still unpacked.
    // Backslashes become folders, and a name ending in a slash gives a folder.
    ZipHelper::UnZip(archive, out.string(), false);
    EXPECT_EQ(ReadText(out / "keep.txt"), "old");
    EXPECT_EQ(ReadText(out / "deep/er/f.txt"), "f");
    EXPECT_TRUE(fs::is_directory(out / "folder"));
    ZipHelper::UnZip(archive, out.string(), true);
    EXPECT_EQ(ReadText(out / "keep.txt"), "new");
}

TEST_F(ZipHelperTest, HostileEntriesWriteNothingOutside) {
    // The target lies two levels down so that an escape by one level still lands inside the
    // temporary directory, where the count below finds it.
    const fs::path out = dir.path() / "jail" / "out";
    const auto archive = MakeZip({{"../evil.txt", "x"},
                                  {"..\\evil2.txt", "x"},
                                  {"a/../../evil3.txt", "x"},
                                  {(dir.path() / "abs.txt").string(), "x"},
                                  {"a/..", "x"},
                                  {"ok/../fine.txt", "fine"}});
    ZipHelper::UnZip(archive, out.string(), true);
    EXPECT_EQ(ReadText(out / "fine.txt"), "fine");
    // There is one error for each refused entry, and the others go on. "a/.." is refused because
    // it resolves to the target folder itself, while "ok/../fine.txt" stays inside and is written
    // as fine.txt.
    EXPECT_EQ(log->Count(LogType::Error), 5u);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(ZipHelperTest, Md5Text) {
    // The argument is the content itself, not a path, and the digest is written as 32 lower-case
    // hex digits.
    EXPECT_EQ(ZipHelper::GetMD5HashFromFile({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ZipHelper::GetMD5HashFromFile(Bytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

// Returns what the command prints, without trailing line ends. A pipe that cannot be opened gives
// an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST_F(ZipHelperTest, SingleDesMatchesTheCommandLine) {
    // Without settings the cipher refuses.
    dir.Write("packaged/encryptor_settings.json", R"({"customEncryptorKey": "k", "customEncryptorIV": "v"})");
    EXPECT_THROW(ZipHelper::EncryptString("x"), KrelGame::Utilities::DESError);

    // These bytes, and the first eight of the IV, are repeated in hex in the openssl command
    // below, so both places must change together.
    const std::vector<uint8_t> key = {0x13, 0x57, 0x9b, 0xdf, 0x02, 0x46, 0x8a, 0xce};
    // 18 bytes of IV: only the first 8 count.
    const std::vector<uint8_t> iv = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Settings already read for the refused call are dropped so that the rewritten file takes
    // effect.
    KrelGame::Utilities::EncryptorSettings::Reset();
    dir.Write("packaged/encryptor_settings.json",
              R"({"customEncryptorKey": "k", "customEncryptorIV": "v", "zipEncryptorKey": ")" +
                  KrelGame::Utilities::Base64::Encode(key) + R"(", "zipEncryptorIV": ")" +
                  KrelGame::Utilities::Base64::Encode(iv) + "\"}");
    for (const std::string plain : {"", "hello", "a longer text of more than one block: 中文"}) {
        const std::string file = dir.Write("plain.bin", plain);
        // OpenSSL 3 keeps DES in its legacy provider, and naming one provider stops the default
        // from loading by itself, so both are given. The options -a and -A ask for base64 on a
        // single line.
        const std::string want = Shell("openssl enc -des-cbc -provider legacy -provider default -K 13579bdf02468ace "
                                       "-iv fedcba9876543210 -A -a -in " + file + " 2>/dev/null");
        // Padding turns even zero bytes of input into a full block, so empty output means that the
        // command failed.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(ZipHelper::EncryptString(plain), want) << plain;
        EXPECT_EQ(ZipHelper::DecryptString(want), plain);
    }
    EXPECT_THROW(ZipHelper::DecryptString("not base64!"), KrelGame::Utilities::DESError);
    // Eight base64 characters decode to six bytes, which is less than one eight-byte DES block.
    EXPECT_THROW(ZipHelper::DecryptString("GqQ9oS8a"), KrelGame::Utilities::DESError);  // not whole blocks
}

}  // namespace
