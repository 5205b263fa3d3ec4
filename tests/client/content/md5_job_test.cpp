#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "client/content/utilities/CacheStream.h"
#include "client/content/utilities/MD5Job.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;
namespace fs = std::filesystem;

namespace {

constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("krel_md5_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

TEST(MD5Job, Md5SumTextIsLowercaseHexOfTheUtf8Bytes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", kEmptyMd5},  // "0b" shows the leading zero of a small byte
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& [text, md5] : cases) {
        EXPECT_EQ(MD5Job::Md5Sum(std::string_view(text)), md5);
        EXPECT_EQ(MD5Job::Md5Sum(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())), md5);
    }
}

TEST(MD5Job, HexFormattingPadsEachByteAndTheWhole) {
    const uint8_t bytes[] = {0x01, 0xab, 0x00};
    EXPECT_EQ(MD5Job::_Md5Sum(bytes), std::string(26, '0') + "01ab00");
}

TEST(MD5Job, StreamsHashFromTheirPosition) {
    std::istringstream in("xxabc");
    in.seekg(2);
    EXPECT_EQ(MD5Job::Md5Sum(in), "900150983cd24fb0d6963f7d28e17f72");
    MemoryStream memory;
    const uint8_t bytes[] = {'x', 'a', 'b', 'c'};
    memory.Write(bytes);
    memory.SetPosition(1);
    EXPECT_EQ(MD5Job::Md5Sum(memory), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Job, FileHashesAndTheirEmptyAnswers) {
    TempDir dir;
    WriteFile(dir / "empty", "");
    WriteFile(dir / "abc", "abc");
    EXPECT_EQ(MD5Job::GenerateFileMD5(dir / "empty"), kEmptyMd5);
    EXPECT_EQ(MD5Job::GenerateFileMD5Cached(dir / "empty"), "");  // the cached read gives nothing for no bytes
    EXPECT_EQ(MD5Job::GenerateFileMD5(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Job::GenerateFileMD5Cached(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    for (const std::string& path : {dir / "missing", dir.path.string()}) {
        EXPECT_EQ(MD5Job::GenerateFileMD5(path), "");
        EXPECT_EQ(MD5Job::GenerateFileMD5Cached(path), "");
    }
}

TEST(MD5Job, LargeFileHashesAcrossReadChunks) {
    TempDir dir;
    std::string big(3 * 1048576 + 17, '\0');
    std::mt19937 rng(3);
    for (auto& c : big) c = char(rng());
    WriteFile(dir / "big", big);
    const std::string expected = MD5Job::Md5Sum(std::string_view(big));
    EXPECT_EQ(MD5Job::GenerateFileMD5(dir / "big"), expected);
    EXPECT_EQ(MD5Job::GenerateFileMD5Cached(dir / "big"), expected);
}

TEST(MD5Job, RunMD5JobKeepsTheOrderOfTheFiles) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 23; ++i) {
        files.push_back(dir / ("f" + std::to_string(i)));
        if (i != 5) WriteFile(files.back(), std::string(size_t(i) * 1000, char('a' + i)));
    }
    const auto md5s = MD5Job::RunMD5Job(files);
    ASSERT_EQ(md5s.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(md5s[i], MD5Job::GenerateFileMD5(files[i])) << i;
    EXPECT_EQ(md5s[5], "");
    EXPECT_TRUE(MD5Job::RunMD5Job({}).empty());
}

TEST(CacheStream, ReadFillsTheSharedStream) {
    CacheStream::Clear();
    EXPECT_EQ(CacheStream::Read(nullptr), nullptr);
    std::istringstream empty("");
    EXPECT_EQ(CacheStream::Read(&empty), nullptr);
    std::istringstream spent("abc");
    spent.seekg(3);
    EXPECT_EQ(CacheStream::Read(&spent), nullptr);

    std::string big(3 * 1048576, 'z');
    big[0] = 'a';
    std::istringstream source(big);
    MemoryStream* stream = CacheStream::Read(&source);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream, CacheStream::Stream());
    EXPECT_EQ(stream->Length(), big.size());
    EXPECT_EQ(stream->Position(), 0u);
    EXPECT_GE(stream->Capacity(), big.size());
    EXPECT_EQ(stream->GetBuffer()[0], 'a');
    EXPECT_FALSE(CacheStream::IsBusy());

    // A smaller source reuses the grown buffer.
    std::istringstream small("abc");
    EXPECT_EQ(CacheStream::Read(&small)->Length(), 3u);
    EXPECT_GE(CacheStream::Stream()->Capacity(), big.size());
    CacheStream::Clear();
    EXPECT_EQ(CacheStream::Stream()->Capacity(), CacheStream::BufferBytes);
}

TEST(CacheStream, OverlapAndShortReadsAreLogged) {
    engine::ScopedLogCapture log;
    CacheStream::SetIsBusy(true);
    CacheStream::Stream();
    EXPECT_TRUE(log->Has(engine::LogType::Error, "Stream is busy!!"));
    CacheStream::SetIsBusy(false);

    std::istringstream source("0123456789");
    source.seekg(4);
    MemoryStream* stream = CacheStream::Read(&source);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "读取到的长度6,数据流总长度10,二者不一致!!"));
    EXPECT_EQ(stream->Length(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetBuffer()), 6), "456789");
    EXPECT_FALSE(CacheStream::IsBusy());
}
