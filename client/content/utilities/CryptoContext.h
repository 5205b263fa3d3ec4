#pragma once
// Our own OpenSSL library context, so that loading providers here never
// changes what curl or libssh see in the default context. It has the default
// provider (Triple-DES, MD5, random bytes) and, when available, the legacy one
// (single DES).
#include <openssl/types.h>

namespace KrelGame::Utilities {

class CryptoContext {
public:
    static OSSL_LIB_CTX* Get();
    // Fetched once and kept for the run; null when the provider lacks it.
    static const EVP_CIPHER* TripleDes3Cbc();  // 24-byte keys
    static const EVP_CIPHER* TripleDes2Cbc();  // 16-byte keys
    static const EVP_CIPHER* DesCbc();         // 8-byte keys, legacy provider
    static const EVP_MD* Md5();
    static bool HasLegacy();
};

}  // namespace KrelGame::Utilities
