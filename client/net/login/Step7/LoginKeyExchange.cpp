/*
 * Encrypts a login secret with the server's RSA public key. KeyToXml turns a PEM key into XML with
 * a Base64 modulus and exponent; EncryptWithXmlKey reads these back, rebuilds the key in OpenSSL
 * and returns the encrypted bytes as Base64. OpenSSL objects are held by unique_ptr with their own
 * deleters, so they are freed when a step throws.
 */
#include "client/net/login/Step7/LoginKeyExchange.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "client/startup/Utility/StartUpUtility.h"

namespace KrelGame::StartUp::Login {

namespace {

// A plain text search, not an XML parser: it takes the first exact tag, so one with attributes is
// not found. In <A>xy</A> the value starts at 3, the closing tag at 5, and "xy" is returned.
std::string Element(std::string_view xml, std::string_view tag) {
    std::string open = "<" + std::string(tag) + ">";
    std::string close = "</" + std::string(tag) + ">";
    size_t a = xml.find(open);
    if (a == std::string_view::npos) throw std::runtime_error("key without " + std::string(tag));
    a += open.size();
    size_t b = xml.find(close, a);
    if (b == std::string_view::npos) throw std::runtime_error("key without " + std::string(tag));
    return std::string(xml.substr(a, b - a));
}

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BldFree {
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// Reads the bytes as an unsigned number, highest byte first, the order in which NumberBase64
// writes them.
std::unique_ptr<BIGNUM, BnFree> Number(const std::string& bytes) {
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr);
    if (!bn) throw std::runtime_error("bad key number");
    return std::unique_ptr<BIGNUM, BnFree>(bn);
}

struct DecoderFree {
    void operator()(OSSL_DECODER_CTX* c) const { OSSL_DECODER_CTX_free(c); }
};

std::string NumberBase64(EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1 || !raw) throw PublicKeyFormatError();
    // OpenSSL allocated this number for the caller, so it is owned from here on.
    std::unique_ptr<BIGNUM, BnFree> bn(raw);
    // Sized to the number itself, with no leading zero bytes: 65537 takes the three bytes 1, 0, 1
    // and becomes "AQAB".
    std::string bytes(static_cast<size_t>(BN_num_bytes(bn.get())), '\0');
    BN_bn2bin(bn.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    return LoginKeyExchange::Base64Encode(bytes);
}

constexpr std::string_view kRsaHeader = "-----BEGIN RSA PUBLIC KEY-----";

}  // namespace

std::string LoginKeyExchange::KeyToXml(std::string_view publicKey) {
    // The header must be the very first text. Other input, even this header after a blank, goes to
    // the general PEM converter.
    if (!publicKey.starts_with(kRsaHeader)) return StartUpUtility::PublicKeyPemToXml(publicKey);
    EVP_PKEY* raw = nullptr;
    // The context keeps the address of raw and fills it while decoding, so raw is declared first
    // and gets its owner only after the check.
    std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> ctx(OSSL_DECODER_CTX_new_for_pkey(
        &raw, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr));
    const auto* data = reinterpret_cast<const unsigned char*>(publicKey.data());
    size_t len = publicKey.size();
    if (!ctx || !OSSL_DECODER_from_data(ctx.get(), &data, &len) || !raw) throw PublicKeyFormatError();
    std::unique_ptr<EVP_PKEY, PkeyFree> key(raw);
    return "<RSAKeyValue><Modulus>" + NumberBase64(key.get(), OSSL_PKEY_PARAM_RSA_N) + "</Modulus><Exponent>" +
           NumberBase64(key.get(), OSSL_PKEY_PARAM_RSA_E) + "</Exponent></RSAKeyValue>";
}

std::string LoginKeyExchange::Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 4 bytes make two groups and 8
    // characters. EVP_EncodeBlock also writes a closing zero, which lands on the string's own
    // terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string LoginKeyExchange::Base64Decode(std::string_view text) {
    std::string clean;
    // Line breaks and blanks are dropped first, so wrapped text passes the length check below.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean.push_back(c);
    if (clean.size() % 4 != 0) throw std::runtime_error("not Base64");
    std::string out(clean.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error("not Base64");
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off by hand: "TQ==" yields 3,
    // two signs are subtracted, and one byte remains.
    size_t pad = 0;
    if (!clean.empty() && clean.back() == '=') ++pad;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string LoginKeyExchange::EncryptWithXmlKey(std::string_view xmlKey, std::string_view secret) {
    // Both numbers must outlive the OSSL_PARAM_BLD_to_param call below, because the builder refers
    // to them until then.
    auto n = Number(Base64Decode(Element(xmlKey, "Modulus")));
    auto e = Number(Base64Decode(Element(xmlKey, "Exponent")));
    std::unique_ptr<OSSL_PARAM_BLD, BldFree> bld(OSSL_PARAM_BLD_new());
    if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
        throw std::runtime_error("bad key");
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> fromCtx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!params || !fromCtx || EVP_PKEY_fromdata_init(fromCtx.get()) <= 0 ||
        EVP_PKEY_fromdata(fromCtx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        throw std::runtime_error("bad key");
    std::unique_ptr<EVP_PKEY, PkeyFree> key(raw);
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw std::runtime_error("bad key");
    size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(secret.data());
    // With no output buffer, the call only reports the largest size needed; the second call
    // encrypts and sets the real length.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, in, secret.size()) <= 0) throw std::runtime_error("encrypt failed");
    std::string out(len, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, in, secret.size()) <= 0)
        throw std::runtime_error("encrypt failed");
    out.resize(len);
    return Base64Encode(out);
}

}  // namespace KrelGame::StartUp::Login
