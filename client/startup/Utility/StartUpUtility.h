#pragma once
// Start-up helpers shared by the steps: the dotted-version rules, random
// texts, public-key conversion and the package identity.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/startup/Utility/AppBuildInfo.h"

namespace KrelGame::StartUp {

// A version part that is not a decimal 32-bit integer (an empty text
// included). Deployment files must carry numeric dotted versions.
class VersionFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A text that is not an RSA public key in PEM form.
class PublicKeyFormatError : public std::runtime_error {
public:
    PublicKeyFormatError() : std::runtime_error("Public key format is incorrect") {}
};

class StartUpUtility {
public:
    static constexpr std::string_view kPublicKeyHeader = "-----BEGIN PUBLIC KEY-----";
    static constexpr std::string_view kPublicKeyFooter = "-----END PUBLIC KEY-----";
    static constexpr std::string_view kNewLine = "\n";

    // -1, 0 or 1 over the first `num` parts (a negative num counts as 0); a
    // version that runs out of parts first compares by part count. Throws
    // VersionFormatError for a part it has to read that does not parse.
    static int32_t VersionCompare(std::string_view v1, std::string_view v2, int32_t num);
    // The first `num` parts (at least one) when the version has more.
    static std::string FormatVersionByNum(std::string_view version, int32_t num);

    // `length` characters, each drawn uniformly over the alphabet `custom`
    // followed by the chosen sets (digits, lower case, upper case, the 32
    // ASCII punctuation marks); a character present twice is twice as
    // likely. Draws come from the OS's cryptographic source with rejection
    // sampling, so no position is favoured. None below length 1. Throws
    // std::invalid_argument for an empty alphabet.
    static std::optional<std::string> GetRandomString(std::string_view custom, int32_t length, bool useNum,
                                                      bool useLow, bool useUpp, bool useSpe);

    // Adds the PEM header and footer around a bare Base64 key, 64 characters
    // a line; a text that starts with the header is returned as it is.
    static std::string PublicKeyFormat(std::string_view text);
    // The key's "RSAKeyValue" XML (Base64 modulus and exponent); throws
    // PublicKeyFormatError for anything that is not an RSA public key.
    static std::string PublicKeyPemToXml(std::string_view publicKey);

    // Whether a name read from a downloaded file may become part of a local
    // path or a request path: not empty, not absolute, and holding no "..",
    // "\\" or NUL; with `plainFileName` no "/" either.
    static bool IsSafeDownloadName(std::string_view name, bool plainFileName);

    // The application's bundle identifier.
    static std::string Identifier();
    // The Android version code in decimal.
    static std::string GetVersionCodeOrBuildNumber();

    // The build record handed to the start-up module; none when the packaged
    // file was missing.
    static const std::optional<AppBuildInfo>& BuildInfo();
    static void SetBuildInfo(std::optional<AppBuildInfo> buildInfo);
};

}  // namespace KrelGame::StartUp
