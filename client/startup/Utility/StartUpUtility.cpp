/*
 * Gathers stateless text and key helpers plus one stored value, the build record. Version texts
 * are cut at the dots by SplitDots; VersionCompare turns the parts into numbers one at a time,
 * while FormatVersionByNum joins them again as text. PublicKeyPemToXml first runs its input
 * through PublicKeyFormat, so it takes both bare Base64 and full PEM, then lets OpenSSL parse it.
 * Random drawing and key parsing both use the library context from CryptoContext.
 */
#include "client/startup/Utility/StartUpUtility.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <charconv>
#include <memory>
#include <vector>

#include "client/content/utilities/Base64.h"
#include "client/content/utilities/CryptoContext.h"
#include "client/platform/SDK/AndroidNativeCode.h"
#include "engine/core/Application.h"

namespace KrelGame::StartUp {

namespace {

// BuildInfo and SetBuildInfo share this one object; it holds nothing until SetBuildInfo is called.
std::optional<AppBuildInfo>& Stored() {
    static std::optional<AppBuildInfo> info;
    return info;
}

// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part, so
// the result has at least one element. The views point into the caller's text.
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

int32_t ParsePart(std::string_view part, std::string_view version) {
    std::string_view digits = part;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // The ptr check refuses trailing characters such as the "b" in "3b", and ec covers a value
    // beyond 32 bits.
    if (digits.empty() || ec != std::errc() || ptr != end)
        throw VersionFormatError("version '" + std::string(version) + "' has a part that is not a number: '" +
                                 std::string(part) + "'");
    return value;
}

// One character of the alphabet: a whole UTF-8 sequence, so that a custom
// alphabet of non-ASCII letters draws letters, not bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end or lacking a continuation byte falls back to one byte, so
        // the loop still moves on and no byte is dropped.
        if (i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};

// Big-endian bytes without leading zeros, then Base64: the exponent 65537 is 01 00 01 and gives
// "AQAB".
std::string BigNumBase64(EVP_PKEY* key, const char* param) {
    // Starting from null makes OpenSSL allocate the number, which is then ours to free.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, param, &raw) != 1 || raw == nullptr) throw PublicKeyFormatError();
    std::unique_ptr<BIGNUM, BnFree> number(raw);
    std::vector<uint8_t> bytes(size_t(BN_num_bytes(number.get())));
    BN_bn2bin(number.get(), bytes.data());
    return Utilities::Base64::Encode(bytes);
}

}  // namespace

int32_t StartUpUtility::VersionCompare(std::string_view v1, std::string_view v2, int32_t num) {
    const auto a = SplitDots(v1);
    const auto b = SplitDots(v2);
    for (int32_t i = 0; i < num; ++i) {
        const size_t at = size_t(i);
        // "1.2" against "1.2.0" gives -1 with num 3, as the first text runs out at the third part,
        // but 0 with num 2.
        if (at >= a.size() || at >= b.size()) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
        const int32_t x = ParsePart(a[at], v1);
        const int32_t y = ParsePart(b[at], v2);
        if (x > y) return 1;
        if (x < y) return -1;
    }
    return 0;
}

std::string StartUpUtility::FormatVersionByNum(std::string_view version, int32_t num) {
    if (version.empty()) return std::string(version);
    const auto parts = SplitDots(version);
    if (int64_t(parts.size()) <= int64_t(num)) return std::string(version);
    const size_t keep = num <= 1 ? 1 : size_t(num);
    std::string out(parts[0]);
    for (size_t i = 1; i < keep; ++i) {
        out += '.';
        out += parts[i];
    }
    return out;
}

std::optional<std::string> StartUpUtility::GetRandomString(std::string_view custom, int32_t length, bool useNum,
                                                           bool useLow, bool useUpp, bool useSpe) {
    if (length < 1) return std::nullopt;
    std::string sets;
    if (useNum) sets += "0123456789";
    if (useLow) sets += "abcdefghijklmnopqrstuvwxyz";
    if (useUpp) sets += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (useSpe) {
        for (char c = 33; c <= 126; ++c) {
            const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!alnum) sets += c;
        }
    }
    auto alphabet = Characters(custom);
    // These views point into sets, which must not change from here on.
    for (size_t i = 0; i < sets.size(); ++i) alphabet.push_back(std::string_view(sets).substr(i, 1));
    if (alphabet.empty()) throw std::invalid_argument("GetRandomString: the alphabet is empty");

    // Values from the limit up would favour the first characters: draw again.
    const uint64_t n = alphabet.size();
    // With 62 characters 2^32 leaves a remainder of 4, so the limit is 4294967292 and the top four
    // values are redrawn. The arithmetic needs 64 bits because 2^32 does not fit in 32.
    const uint64_t limit = (uint64_t(1) << 32) - (uint64_t(1) << 32) % n;
    std::string out;
    uint32_t buffer[32];
    // Starting at the full count makes the first pass fill the buffer.
    size_t used = std::size(buffer);
    for (int32_t drawn = 0; drawn < length;) {
        if (used == std::size(buffer)) {
            if (RAND_bytes_ex(Utilities::CryptoContext::Get(), reinterpret_cast<unsigned char*>(buffer),
                              sizeof buffer, 0) != 1)
                throw std::runtime_error("GetRandomString: the random source failed");
            used = 0;
        }
        const uint64_t v = buffer[used++];
        if (v >= limit) continue;
        out += alphabet[size_t(v % n)];
        ++drawn;
    }
    return out;
}

std::string StartUpUtility::PublicKeyFormat(std::string_view text) {
    if (text.starts_with(kPublicKeyHeader)) return std::string(text);
    std::string out(kPublicKeyHeader);
    // 130 characters give lines of 64, 64 and 2; substr shortens the last one by itself.
    for (size_t i = 0; i < text.size(); i += 64) {
        out += kNewLine;
        out += text.substr(i, 64);
    }
    out += kNewLine;
    out += kPublicKeyFooter;
    return out;
}

std::string StartUpUtility::PublicKeyPemToXml(std::string_view publicKey) {
    const std::string pem = PublicKeyFormat(publicKey);
    // The BIO reads pem's memory without copying it, so pem has to outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    if (!bio) throw PublicKeyFormatError();
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        PEM_read_bio_PUBKEY_ex(bio.get(), nullptr, nullptr, nullptr, Utilities::CryptoContext::Get(), nullptr));
    // Other key kinds, such as EC, parse from the same PEM header, hence the type check.
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) throw PublicKeyFormatError();
    return "<RSAKeyValue><Modulus>" + BigNumBase64(key.get(), OSSL_PKEY_PARAM_RSA_N) + "</Modulus><Exponent>" +
           BigNumBase64(key.get(), OSSL_PKEY_PARAM_RSA_E) + "</Exponent></RSAKeyValue>";
}

bool StartUpUtility::IsSafeDownloadName(std::string_view name, bool plainFileName) {
    if (name.empty() || name.front() == '/') return false;
    // ".." is refused anywhere, so "a..b" fails as well as "../a".
    if (name.find("..") != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // A drive or scheme prefix ("C:", "file:") is absolute too.
    if (name.find(':') != std::string_view::npos) return false;
    return !plainFileName || name.find('/') == std::string_view::npos;
}

std::string StartUpUtility::Identifier() { return engine::Application::identifier(); }

std::string StartUpUtility::GetVersionCodeOrBuildNumber() { return std::to_string(AndroidNativeCode::GetVersionCode()); }

const std::optional<AppBuildInfo>& StartUpUtility::BuildInfo() { return Stored(); }

void StartUpUtility::SetBuildInfo(std::optional<AppBuildInfo> buildInfo) { Stored() = std::move(buildInfo); }

}  // namespace KrelGame::StartUp
