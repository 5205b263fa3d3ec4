#pragma once
// Triple-DES (CBC, PKCS#7 padding) with the key and IV given as Base64 text,
// for text, bytes and whole files, and generators of random key text.
//
// Keys decode to 16 or 24 bytes; the IV to at least 8 bytes, of which the
// first 8 are used. Every decoding failure (bad Base64, a refused key, bad
// padding) throws DESError. No shared state: safe on any thread.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Utilities {

class DESError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DESHelper {
public:
    // The alphabet of generated key text: no "+" and no "/".
    static constexpr std::string_view base64String =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view base64EndChar = "=";

    // Deployment settings (see EncryptorSettings); DESError when not configured.
    static std::string customEncryptorKey();
    static std::string customEncryptorIV();

    // Text: UTF-8 bytes in, Base64 cipher text out.
    static std::string Encryptor(std::string_view content, std::string_view encryptorKey, std::string_view encryptorIV);
    static std::vector<uint8_t> Encryptor(std::span<const uint8_t> bytes, std::string_view encryptorKey,
                                          std::string_view encryptorIV);
    // Text: Base64 cipher text in, UTF-8 text out.
    static std::string Decryptor(std::string_view content, std::string_view encryptorKey, std::string_view encryptorIV);
    static std::vector<uint8_t> Decryptor(std::span<const uint8_t> bytes, std::string_view encryptorKey,
                                          std::string_view encryptorIV);
    static std::string Encryptor(std::string_view content);
    static std::string Decryptor(std::string_view content);

    // A missing input file is logged and nothing is written.
    static void EncryptorFile(const std::string& filePath, const std::string& outPutPath, std::string_view encryptorKey,
                              std::string_view encryptorIV);
    static void DecryptorFile(const std::string& filePath, const std::string& outPutPath, std::string_view encryptorKey,
                              std::string_view encryptorIV);

    // Characters drawn uniformly from base64String by the OS's cryptographic
    // source. Below 2 characters: empty. With the end character the last of
    // the `bitNum` characters is "=".
    static std::string GetRandomBase64StringContent(bool isAddEndChar, int32_t bitNum);
    // 4 cryptographic random bytes as a little-endian signed integer.
    static int32_t GetRandomSeed();
    static std::string GetEncryptorKey() { return GetRandomBase64StringContent(false, 32); }
    static std::string GetEncryptorIV() { return GetRandomBase64StringContent(true, 12); }
    static std::string GetRandomFileName() { return GetRandomBase64StringContent(false, 16); }
    // Local seconds since 1970-01-01 00:00:00 local, halves to even.
    static int64_t GetTimeStamp();
};

}  // namespace KrelGame::Utilities
