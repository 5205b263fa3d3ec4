#pragma once
// How a reader deciphers packaged text and images (Triple-DES, Base64 key and
// IV) and the XOR key of packaged bundle copies.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::AssetBundleModule {

class AssetEncryption {
public:
    AssetEncryption() = default;
    AssetEncryption(std::string key, std::string iv, int32_t xorKey = 0)
        : DESEncryptorKey(std::move(key)), DESEncryptorIV(std::move(iv)), XORKey(xorKey) {}

    std::string DESEncryptorKey;
    std::string DESEncryptorIV;
    int32_t XORKey = 0;

    bool IsEncryptor() const { return !DESEncryptorKey.empty() && !DESEncryptorIV.empty(); }
    // Throw DESError for a wrong key, IV or padding.
    std::string GetDecryptString(std::string_view encryptContent) const;
    std::vector<uint8_t> GetDecryptBytes(std::span<const uint8_t> bytes) const;
};

}  // namespace KrelGame::AssetBundleModule
