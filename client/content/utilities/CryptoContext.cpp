/*
 * Builds one OpenSSL context with its ciphers and digest on first use, and hands out the same
 * pointers afterwards. The getters all go through Instance, so whichever runs first pays for the
 * setup. Callers borrow the pointers and must not free them.
 */
#include "client/content/utilities/CryptoContext.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace KrelGame::Utilities {

namespace {

struct State {
    OSSL_LIB_CTX* ctx = nullptr;
    bool legacy = false;
    EVP_CIPHER* des3 = nullptr;
    EVP_CIPHER* des2 = nullptr;
    EVP_CIPHER* des = nullptr;
    EVP_MD* md5 = nullptr;

    State() {
        ctx = OSSL_LIB_CTX_new();
        // Once one provider is loaded explicitly the default one must be too.
        OSSL_PROVIDER_load(ctx, "default");
        // The legacy provider may be missing from an installation; that is recorded, not treated
        // as an error.
        legacy = OSSL_PROVIDER_load(ctx, "legacy") != nullptr;
        des3 = EVP_CIPHER_fetch(ctx, "DES-EDE3-CBC", nullptr);
        des2 = EVP_CIPHER_fetch(ctx, "DES-EDE-CBC", nullptr);
        // Stays null without the legacy provider, so DesCbc can return null while the Triple-DES
        // getters still work.
        if (legacy) des = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
        md5 = EVP_MD_fetch(ctx, "MD5", nullptr);
    }
};

// Initialising a function-local static is thread-safe in C++, so concurrent first calls build one
// State.
State& Instance() {
    // Never freed: worker threads may hash while the process exits.
    static State* state = new State();
    return *state;
}

}  // namespace

OSSL_LIB_CTX* CryptoContext::Get() { return Instance().ctx; }
const EVP_CIPHER* CryptoContext::TripleDes3Cbc() { return Instance().des3; }
const EVP_CIPHER* CryptoContext::TripleDes2Cbc() { return Instance().des2; }
const EVP_CIPHER* CryptoContext::DesCbc() { return Instance().des; }
const EVP_MD* CryptoContext::Md5() { return Instance().md5; }
bool CryptoContext::HasLegacy() { return Instance().legacy; }

}  // namespace KrelGame::Utilities
