/*
 * Wraps OpenSSL's EVP digest calls: the constructor starts an MD5 computation, Update feeds it,
 * and HexDigest ends it and formats the result.
 */
#include "tools/packer/lib/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace krel::packer {

Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
}

Md5::~Md5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Md5::Update(const void* data, size_t size) { EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size); }

// Finalising ends the computation and nothing restarts it, so use a new object for another digest.
// Each byte gives two digits, high half first: 0x3f becomes "3f".
std::string Md5::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest, &len);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string Md5::Of(std::string_view bytes) {
    Md5 m;
    m.Update(bytes);
    return m.HexDigest();
}

}  // namespace krel::packer
