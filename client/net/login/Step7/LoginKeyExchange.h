#pragma once
// RSA PKCS#1 v1.5 encryption of the client secret under the server's key.
#include <string>
#include <string_view>

namespace KrelGame::StartUp::Login {

class LoginKeyExchange {
public:
    // Base64 (standard, padded) of the encrypted UTF-8 bytes of `secret`
    // under the key given as its "RSAKeyValue" XML. Throws std::runtime_error
    // for a key it cannot use.
    static std::string EncryptWithXmlKey(std::string_view xmlKey, std::string_view secret);
    // The server key's "RSAKeyValue" XML. A PKCS#1 block ("BEGIN RSA PUBLIC
    // KEY") is read here; every other form goes through the start-up
    // utility's conversion. Throws for anything that is not an RSA public key.
    static std::string KeyToXml(std::string_view publicKey);
    static std::string Base64Encode(std::string_view bytes);
    // Throws std::runtime_error for text that is not Base64.
    static std::string Base64Decode(std::string_view text);
};

}  // namespace KrelGame::StartUp::Login
