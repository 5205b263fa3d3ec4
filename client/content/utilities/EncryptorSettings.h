#pragma once
// The deployment's default Triple-DES key text and IV text (DESHelper's
// customEncryptorKey and customEncryptorIV). They are never built in: the
// deployer puts them in "encryptor_settings.json" in the packaged folder:
//
//   { "customEncryptorKey": "<32 characters of Base64>",
//     "customEncryptorIV":  "<12 characters of Base64, ending in =>",
//     "zipEncryptorKey":    "<Base64 of an 8-byte single-DES key>",
//     "zipEncryptorIV":     "<Base64 of at least 8 bytes>" }
//
// The zip helper's pair is optional; its cipher throws DESError without it.
// The file is read on first use. Thread-safe.
#include <string>
#include <string_view>

namespace KrelGame::Utilities {

class EncryptorSettings {
public:
    static constexpr std::string_view FileName = "encryptor_settings.json";

    // Throw DESError when the settings cannot be read or lack the value.
    static std::string Key();
    static std::string IV();
    // The zip helper's single-DES key and IV texts; DESError when absent.
    static std::string ZipKey();
    static std::string ZipIV();
    // Reads another settings file now (tools, tests); throws DESError.
    static void Load(const std::string& path);
    // Forgets the values; the next use reads the packaged file again.
    static void Reset();
    // The packaged file's path.
    static std::string DefaultPath();
};

}  // namespace KrelGame::Utilities
