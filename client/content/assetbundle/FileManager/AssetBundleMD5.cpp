/*
 * Gives build tools a file's length and a digest over part of a list of MD5 texts.
 */
#include "client/content/assetbundle/FileManager/AssetBundleMD5.h"

#include <filesystem>
#include <stdexcept>

#include "client/content/utilities/MD5Job.h"

namespace KrelGame::AssetBundleModule {

int64_t AssetBundleMD5::GetFileSize(const std::string& path) {
    std::error_code ec;
    // The error_code overload doesn't throw, so a missing file and an empty file both give 0.
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

std::string AssetBundleMD5::GenerateSrcAssetsMD5(const std::vector<std::string>& MD5Array, int32_t index,
                                                 int32_t number) {
    // Widened to size_t before adding, so the sum can't overflow int32_t. With 5 entries, index 3
    // and number 2 pass; number 3 throws.
    if (index < 0 || number < 0 || size_t(index) + size_t(number) > MD5Array.size())
        throw std::out_of_range("GenerateSrcAssetsMD5: index and number leave the array");
    std::string joined;
    for (int32_t i = index; i < index + number; ++i) joined += MD5Array[size_t(i)];
    return Utilities::MD5Job::Md5Sum(joined);
}

}  // namespace KrelGame::AssetBundleModule
