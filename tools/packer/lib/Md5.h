/*
 * Computes an MD5 digest piece by piece through Update and HexDigest, or in one call through Of.
 */
#pragma once
// MD5 text: 32 lowercase hexadecimal digits.
#include <cstddef>
#include <string>
#include <string_view>

namespace krel::packer {

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    std::string HexDigest();
    static std::string Of(std::string_view bytes);

private:
    // Owned OpenSSL context, typeless to keep OpenSSL out of this header. Copying is deleted
    // because two owners would free it twice.
    void* ctx_;
};

}  // namespace krel::packer
