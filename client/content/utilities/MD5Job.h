#pragma once
// MD5 as 32 lowercase hexadecimal digits of text, bytes, streams and files,
// and a job that hashes a list of files on the engine's worker threads.
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/utilities/MemoryStream.h"

namespace KrelGame::Utilities {

class MD5Job {
public:
    // Paths and results of one job, index for index; Execute(i) touches only entry i.
    std::vector<std::string> files;
    std::vector<std::string> MD5s;

    void Execute(int32_t i);

    static std::string Md5Sum(std::string_view strToEncrypt);
    static std::string Md5Sum(std::span<const uint8_t> bytesToEncrypt);
    // From the stream's position to its end.
    static std::string Md5Sum(std::istream& stream);
    static std::string Md5Sum(MemoryStream& stream);
    static std::string _Md5Sum(std::span<const uint8_t> hashBytes);

    // "" when the file does not exist; a read failure throws std::runtime_error.
    static std::string GenerateFileMD5(const std::string& assetPath);
    // Through CacheStream; "" when missing, empty or on any failure.
    static std::string GenerateFileMD5Cached(const std::string& assetPath);
    // GenerateFileMD5 of every path, in order, in batches of 4 on the worker
    // threads; blocks until all are done. A failing file gives "" (logged).
    static std::vector<std::string> RunMD5Job(const std::vector<std::string>& files);

    static constexpr int32_t InnerBatchSize = 4;
};

}  // namespace KrelGame::Utilities
