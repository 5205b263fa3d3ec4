#pragma once
// Files that are optionally Triple-DES encoded and then stored under a name
// derived from the file name and the key.
//
// Stored path: with an empty key or IV, the path itself (plain bytes). With
// both, the folder part of the path, a literal backslash, then the MD5 text of
// the last path component followed by the key text. The backslash is a
// character of the name, not a separator, so the stored file sits beside the
// folder; earlier runs' files are found again by the same rule.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Utilities {

class FileHelper {
public:
    static constexpr uint8_t bomBuffer[3] = {0xEF, 0xBB, 0xBF};

    static std::string StoredPath(const std::string& file, std::string_view encryptorKey, std::string_view encryptorIV);

    // Replaces the stored file (through a temporary file renamed into place) and
    // creates the folder of `file` when missing. Throws FileWriteError or DESError.
    static void CreateFile(const std::string& file, std::span<const uint8_t> content, std::string_view encryptorKey = {},
                           std::string_view encryptorIV = {});
    // Missing: warns and gives nothing. Decoding errors throw DESError.
    static std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& file, std::string_view encryptorKey = {},
                                                             std::string_view encryptorIV = {});
    // ReadFileBytes as UTF-8 text without a leading byte-order mark; missing: "".
    static std::string ReadFileText(const std::string& file, std::string_view encryptorKey = {},
                                    std::string_view encryptorIV = {});

    // A regular file (not a folder) at `path`.
    static bool Exists(const std::string& path);
    // Throws std::runtime_error when the file cannot be read.
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);
};

}  // namespace KrelGame::Utilities
