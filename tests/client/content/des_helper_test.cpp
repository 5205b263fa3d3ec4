#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "client/content/utilities/Base64.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/EncryptorSettings.h"
#include "client/content/utilities/FileHelper.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;
namespace fs = std::filesystem;

namespace {

// Vectors made with: openssl enc -des-ede3-cbc -K <hex of key> -iv <hex of iv> -base64 -A
constexpr const char* kKey = "abcdefghijklmnopqrstuvwxyzABCDEF";
constexpr const char* kIV = "ivIVivIVivI=";

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("krel_des_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DESHelper, TextFormsMatchOpensslVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "K6UD9NQvei8="},
        {"hello world", "9Y/BrJHb5DuNCERedsYasQ=="},
        {"12345678", "7gUTFfov3wXFrfsJLReb8w=="},  // a full block gains a whole padding block
        {"配置表 {\"id\":1}", "ki5sAWmb6A8YWaVtlpIvxtX/fvB1oIh3"},
    };
    for (const auto& [plain, cipher] : cases) {
        EXPECT_EQ(DESHelper::Encryptor(plain, kKey, kIV), cipher) << plain;
        EXPECT_EQ(DESHelper::Decryptor(cipher, kKey, kIV), plain) << plain;
    }
}

TEST(DESHelper, SixteenByteKeyIsTwoKeyTripleDes) {
    // openssl enc -des-ede-cbc
    EXPECT_EQ(DESHelper::Encryptor("hello world", "0123456789abcdefABCDEF==", kIV), "OT80CCbibAA4jZXv57yzcw==");
}

TEST(DESHelper, ByteFormsRoundTripEveryLength) {
    std::mt19937 rng(7);
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 1000u}) {
        std::vector<uint8_t> bytes(n);
        for (auto& b : bytes) b = uint8_t(rng());
        const auto cipher = DESHelper::Encryptor(std::span<const uint8_t>(bytes), kKey, kIV);
        EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8);
        EXPECT_EQ(DESHelper::Decryptor(std::span<const uint8_t>(cipher), kKey, kIV), bytes) << n;
    }
}

TEST(DESHelper, DecodingFailuresAreErrors) {
    struct Case {
        const char* what;
        std::string cipher, key, iv;
    };
    const std::vector<Case> cases = {
        {"cipher text not Base64", "not*base64", kKey, kIV},
        {"cipher text bad length", "9Y/BrJHb5DuNCERedsYas", kKey, kIV},
        {"key not Base64", "9Y/BrJHb5DuNCERedsYasQ==", "!!!!", kIV},
        {"key of 9 bytes", "9Y/BrJHb5DuNCERedsYasQ==", "MTIzNDU2Nzg5", kIV},
        {"empty key", "9Y/BrJHb5DuNCERedsYasQ==", "", kIV},
        {"IV of 6 bytes", "9Y/BrJHb5DuNCERedsYasQ==", kKey, "MTIzNDU2"},
        // openssl enc -nopad of "ABCDEFG\0": the last byte is no valid padding
        {"bad padding", "WLBqF3BYzDE=", kKey, kIV},
        {"not whole blocks", "AAAA", kKey, kIV},
    };
    for (const auto& c : cases) EXPECT_THROW(DESHelper::Decryptor(c.cipher, c.key, c.iv), DESError) << c.what;
    EXPECT_THROW(DESHelper::Encryptor("x", "MTIzNDU2Nzg5", kIV), DESError);
}

TEST(DESHelper, GeneratedKeyTextDecodesToTripleDesSizes) {
    for (int i = 0; i < 20; ++i) {
        const std::string key = DESHelper::GetEncryptorKey();
        const std::string iv = DESHelper::GetEncryptorIV();
        ASSERT_EQ(key.size(), 32u);
        ASSERT_EQ(iv.size(), 12u);
        EXPECT_EQ(iv.back(), '=');
        EXPECT_EQ(key.find_first_not_of(DESHelper::base64String), std::string::npos);
        EXPECT_EQ(iv.substr(0, 11).find_first_not_of(DESHelper::base64String), std::string::npos);
        EXPECT_EQ(Base64::Decode(key).size(), 24u);
        EXPECT_EQ(Base64::Decode(iv).size(), 8u);
        EXPECT_EQ(DESHelper::Decryptor(DESHelper::Encryptor("round trip", key, iv), key, iv), "round trip");
    }
    EXPECT_EQ(DESHelper::GetRandomFileName().size(), 16u);
}

TEST(DESHelper, RandomContentLengthRules) {
    EXPECT_EQ(DESHelper::GetRandomBase64StringContent(true, 1), "");
    EXPECT_EQ(DESHelper::GetRandomBase64StringContent(false, 1), "");
    EXPECT_EQ(DESHelper::GetRandomBase64StringContent(false, -5), "");
    const std::string two = DESHelper::GetRandomBase64StringContent(true, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], '=');
}

TEST(DESHelper, RandomCharactersAreUniformOverTheAlphabet) {
    // A byte taken modulo 62 would give the first 8 characters a quarter more weight.
    const std::string text = DESHelper::GetRandomBase64StringContent(false, 62 * 4000);
    std::map<char, int> counts;
    for (char c : text) ++counts[c];
    ASSERT_EQ(counts.size(), 62u);
    for (const auto& [c, n] : counts) {
        EXPECT_GT(n, 3700) << c;
        EXPECT_LT(n, 4300) << c;
    }
}

TEST(DESHelper, TimeStampIsLocalSecondsWithHalvesToEven) {
    engine::ScopedVirtualClock clock(0);
    const std::vector<std::tuple<int64_t, int32_t, int64_t>> cases = {
        {1000499, 0, 1000}, {1000500, 0, 1000}, {1001500, 0, 1002}, {1000501, 0, 1001}, {1000000, 60, 4600},
    };
    for (const auto& [utc, offset, expected] : cases) {
        clock->SetUtcMillis(utc);
        clock->SetLocalOffsetMinutes(offset);
        EXPECT_EQ(DESHelper::GetTimeStamp(), expected) << utc << " " << offset;
    }
}

TEST(DESHelper, DefaultKeyComesFromTheSettingsFile) {
    TempDir dir;
    EncryptorSettings::Reset();
    EXPECT_THROW(EncryptorSettings::Load(dir / "missing.json"), DESError);
    WriteFile(dir / "partial.json", R"({"customEncryptorKey": "abc"})");
    EXPECT_THROW(EncryptorSettings::Load(dir / "partial.json"), DESError);

    WriteFile(dir / "settings.json",
              std::string(R"({"customEncryptorKey": ")") + kKey + R"(", "customEncryptorIV": ")" + kIV + "\"}");
    EncryptorSettings::Load(dir / "settings.json");
    EXPECT_EQ(DESHelper::customEncryptorKey(), kKey);
    EXPECT_EQ(DESHelper::Encryptor("hello world"), "9Y/BrJHb5DuNCERedsYasQ==");
    EXPECT_EQ(DESHelper::Decryptor("9Y/BrJHb5DuNCERedsYasQ=="), "hello world");
    EncryptorSettings::Reset();
}

TEST(DESHelper, FileFormsEncodeTextAndImages) {
    TempDir dir;
    engine::ScopedLogCapture log;
    WriteFile(dir / "a.json", "\xEF\xBB\xBFhello world");
    DESHelper::EncryptorFile(dir / "a.json", dir / "a.enc", kKey, kIV);
    EXPECT_EQ(ReadFile(dir / "a.enc"), "9Y/BrJHb5DuNCERedsYasQ==");  // the mark is not enciphered
    DESHelper::DecryptorFile(dir / "a.enc", dir / "a.out", kKey, kIV);
    EXPECT_EQ(ReadFile(dir / "a.out"), "hello world");
    EXPECT_TRUE(log->HasPart("解密文件耗时:"));

    const std::string png("\x89PNG\r\n\x1a\n\0\xff", 10);
    WriteFile(dir / "b.png", png);
    DESHelper::EncryptorFile(dir / "b.png", dir / "b.enc", kKey, kIV);
    const std::string cipher = ReadFile(dir / "b.enc");
    const auto plain = DESHelper::Decryptor(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()), kKey, kIV);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), png);

    DESHelper::EncryptorFile(dir / "none.txt", dir / "none.enc", kKey, kIV);
    DESHelper::DecryptorFile(dir / "none.enc", dir / "none.out", kKey, kIV);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "加密的文件不存在：" + (dir / "none.txt")));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "解密的文件不存在：" + (dir / "none.enc")));
    EXPECT_FALSE(fs::exists(dir / "none.enc"));
    EXPECT_FALSE(fs::exists(dir / "none.out"));

    WriteFile(dir / "bad.enc", "not base64 at all");
    EXPECT_THROW(DESHelper::DecryptorFile(dir / "bad.enc", dir / "bad.out", kKey, kIV), DESError);
    EXPECT_FALSE(fs::exists(dir / "bad.out"));
}
