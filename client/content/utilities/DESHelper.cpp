/*
 * Encrypts and decrypts bytes, text and files with Triple-DES, and makes random key text. The
 * cipher overloads all end in Run, which decodes the key and IV, picks the cipher by key length
 * and processes the data. The text forms add Base64 around the cipher bytes, and the file forms
 * add reading and atomic writing. Random text and seeds come from the context that CryptoContext
 * owns.
 */
#include "client/content/utilities/DESHelper.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "client/content/utilities/Base64.h"
#include "client/content/utilities/CryptoContext.h"
#include "client/content/utilities/EncryptorSettings.h"
#include "client/content/utilities/FileHelper.h"
#include "client/content/utilities/TextEncoding.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

namespace {

// Turns a Base64 failure into DESError, naming the key or the IV, so callers have one exception
// type to catch.
std::vector<uint8_t> DecodeKeyText(std::string_view text, const char* what) {
    try {
        return Base64::Decode(text);
    } catch (const Base64Error& e) {
        throw DESError(std::string("Triple-DES ") + what + ": " + e.what());
    }
}

// Handles both directions, since OpenSSL's EVP_Cipher calls take the direction as a flag. Padding
// is on by default: encrypting 10 bytes gives 16, and encrypting 16 gives 24, because a full block
// is added when the input already fits.
std::vector<uint8_t> Run(std::span<const uint8_t> input, std::string_view keyText, std::string_view ivText,
                         bool encrypt) {
    const auto key = DecodeKeyText(keyText, "key");
    const auto iv = DecodeKeyText(ivText, "IV");
    const EVP_CIPHER* cipher = nullptr;
    if (key.size() == 24) cipher = CryptoContext::TripleDes3Cbc();
    else if (key.size() == 16) cipher = CryptoContext::TripleDes2Cbc();
    else throw DESError("Triple-DES key must be 16 or 24 bytes, not " + std::to_string(key.size()));
    if (iv.size() < 8) throw DESError("Triple-DES IV must be at least 8 bytes, not " + std::to_string(iv.size()));
    // The fetched cipher is null when no provider offers it; checked here, before it reaches the
    // init call.
    if (!cipher) throw DESError("Triple-DES is not available");

    // The unique_ptr frees the context on each of the throws below as well as on return.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw DESError("Triple-DES: the key was refused");
    // Leaves room beyond the input for the padding block, at most 8 bytes here. The real length is
    // set at the end.
    std::vector<uint8_t> out(input.size() + 16);
    int len1 = 0, len2 = 0;
    // EVP lengths are int: feed huge inputs in pieces.
    size_t done = 0, written = 0;
    while (done < input.size()) {
        // A piece is at most 1 GiB, which fits an int; a 3 GiB input takes three rounds. The
        // context carries partial blocks over from one round to the next.
        const size_t piece = std::min<size_t>(input.size() - done, 1 << 30);
        if (EVP_CipherUpdate(ctx.get(), out.data() + written, &len1, input.data() + done, int(piece)) != 1)
            throw DESError("Triple-DES: cipher failure");
        done += piece;
        written += size_t(len1);
    }
    // Writes the last block. When decrypting, this is where the padding is checked, so a wrong key
    // usually shows up only here, after the other blocks have been processed.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &len2) != 1)
        throw DESError(encrypt ? "Triple-DES: cipher failure" : "Triple-DES: bad padding or wrong key");
    out.resize(written + size_t(len2));
    return out;
}

std::span<const uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string DESHelper::customEncryptorKey() { return EncryptorSettings::Key(); }
std::string DESHelper::customEncryptorIV() { return EncryptorSettings::IV(); }

std::vector<uint8_t> DESHelper::Encryptor(std::span<const uint8_t> bytes, std::string_view key, std::string_view iv) {
    return Run(bytes, key, iv, true);
}

std::vector<uint8_t> DESHelper::Decryptor(std::span<const uint8_t> bytes, std::string_view key, std::string_view iv) {
    return Run(bytes, key, iv, false);
}

// Cipher bytes are not valid text in general, so they leave as Base64, which the text Decryptor
// expects.
std::string DESHelper::Encryptor(std::string_view content, std::string_view key, std::string_view iv) {
    return Base64::Encode(Run(AsBytes(content), key, iv, true));
}

std::string DESHelper::Decryptor(std::string_view content, std::string_view key, std::string_view iv) {
    std::vector<uint8_t> cipher;
    try {
        cipher = Base64::Decode(content);
    } catch (const Base64Error& e) {
        throw DESError(std::string("Triple-DES cipher text: ") + e.what());
    }
    const auto plain = Run(cipher, key, iv, false);
    // Decrypted bytes need not be UTF-8, so they are passed through ToValidUtf8 before being
    // returned as text.
    return TextEncoding::ToValidUtf8(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
}

std::string DESHelper::Encryptor(std::string_view content) {
    return Encryptor(content, customEncryptorKey(), customEncryptorIV());
}

std::string DESHelper::Decryptor(std::string_view content) {
    return Decryptor(content, customEncryptorKey(), customEncryptorIV());
}

void DESHelper::EncryptorFile(const std::string& filePath, const std::string& outPutPath, std::string_view key,
                              std::string_view iv) {
    if (!FileHelper::Exists(filePath)) {
        engine::Log::Error(engine::Format("加密的文件不存在：{0}", filePath));
        return;
    }
    const auto bytes = FileHelper::ReadAllBytes(filePath);
    // Images are encrypted as raw bytes and written as raw cipher bytes; other files go through
    // text decoding and are written as Base64. The suffix test is case-sensitive, so ".PNG" counts
    // as text.
    const bool image = filePath.ends_with(".png") || filePath.ends_with(".jpg");
    if (image) {
        AtomicFileWriter::Write(outPutPath, Encryptor(std::span<const uint8_t>(bytes), key, iv));
        return;
    }
    const std::string text = TextEncoding::Decode(std::span<const uint8_t>(bytes));
    AtomicFileWriter::Write(outPutPath, Encryptor(std::string_view(text), key, iv));
}

void DESHelper::DecryptorFile(const std::string& filePath, const std::string& outPutPath, std::string_view key,
                              std::string_view iv) {
    if (!FileHelper::Exists(filePath)) {
        engine::Log::Error(engine::Format("解密的文件不存在：{0}", filePath));
        return;
    }
    engine::Stopwatch watch;
    const auto bytes = FileHelper::ReadAllBytes(filePath);
    // Expects Base64 cipher text, the form EncryptorFile writes for files that are not images.
    const std::string text = TextEncoding::Decode(std::span<const uint8_t>(bytes));
    // Decryption finishes before the write begins, so a DESError leaves an existing output file as
    // it was.
    AtomicFileWriter::Write(outPutPath, Decryptor(std::string_view(text), key, iv));
    engine::Log::Info(engine::Format("解密文件耗时:{0}毫秒", watch.ElapsedSeconds() * 1000.0));
}

std::string DESHelper::GetRandomBase64StringContent(bool isAddEndChar, int32_t bitNum) {
    if (bitNum < 2) return {};
    // Leaves a place for the end character. GetEncryptorIV asks for 12, so 11 random characters
    // and "=" are made, which decode to the 8 bytes an IV needs. The 32 characters of
    // GetEncryptorKey decode to 24 bytes.
    const int32_t count = isAddEndChar ? bitNum - 1 : bitNum;
    std::string out;
    out.reserve(size_t(bitNum));
    // Bytes from 248 up would favour the first characters: draw again.
    constexpr unsigned kLimit = 256 - 256 % base64String.size();
    uint8_t buffer[64];
    // Starts as fully used, so the first pass of the loop draws random bytes.
    size_t used = sizeof buffer;
    while (int32_t(out.size()) < count) {
        if (used == sizeof buffer) {
            if (RAND_bytes_ex(CryptoContext::Get(), buffer, sizeof buffer, 0) != 1)
                throw DESError("the random source failed");
            used = 0;
        }
        const uint8_t b = buffer[used++];
        // With 62 characters, 248 is the largest multiple that fits in a byte's range, so each
        // character has exactly four byte values: "0" comes from 0, 62, 124 and 186.
        if (b < kLimit) out += base64String[b % base64String.size()];
    }
    if (isAddEndChar) out += base64EndChar;
    return out;
}

int32_t DESHelper::GetRandomSeed() {
    uint8_t b[4];
    if (RAND_bytes_ex(CryptoContext::Get(), b, sizeof b, 0) != 1) throw DESError("the random source failed");
    // The bytes are widened to unsigned before shifting, so a high top byte does not overflow a
    // signed int. Four 0xFF bytes give -1, so callers must accept negative seeds.
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

int64_t DESHelper::GetTimeStamp() {
    const int64_t ms = engine::Clock::Current().LocalMillis();
    int64_t q = ms / 1000, r = ms % 1000;
    // Division truncates toward zero, so times before 1970 are moved to a floor with a remainder
    // of 0 to 999: -1 ms becomes q = -1, r = 999, which then rounds up to 0.
    if (r < 0) { r += 1000; --q; }
    // An exact half goes to the even second: 2500 ms gives 2 and 3500 ms gives 4.
    if (r > 500 || (r == 500 && (q & 1) != 0)) ++q;
    return q;
}

}  // namespace KrelGame::Utilities
