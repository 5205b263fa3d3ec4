#pragma once
// The static client environment: versions, channel numbers, the chosen zone,
// server URL lists, the package customisation values and the built-in client
// configuration with the key material of the client's enciphered files.
//
// Channel arithmetic is done in 64 bits and wrapped to 32 as the 32-bit sums
// would; a value outside the 32-bit range logs a warning.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/startup/Client/ResClientConfig.h"

class Client {
public:
    static inline std::string ReviewUI;
    static inline int32_t groupSuffix = 0;
    static inline int32_t ChannelToLocateGroup = 0;
    static inline int32_t Zone = 0;
    static inline std::optional<std::string> ZoneName;
    static inline std::optional<std::vector<std::string>> FileServerUrls;
    static inline std::optional<std::string> LocatedGroupName;
    static inline int32_t LoadingGroupID = 1;
    static inline std::optional<std::vector<std::string>> GameUrls;
    static inline bool ConfigJsonMode = false;

    // The content version and the install version located by step 3.
    static std::string Version();
    static std::string InstallVersion();

    static int32_t SDKType() { return GetPkgCustomConfigIntValue("sdktype"); }
    static int32_t SDKID() { return GetPkgCustomConfigIntValue("sdkid"); }
    static int32_t BaseChannel();
    static int32_t SDKChannel();
    static int32_t SubChannel();
    static int32_t Channel();
    static int32_t ChannelToGetGoodsId();

    // The package customisation map, none before InitPkgCustomCfg.
    static const std::optional<nlohmann::ordered_json>& PkgCustomCfg() { return pkgCustomCfg; }
    // Parses the packaged customisation text; text that is no JSON object is
    // logged and the previous map stays.
    static void InitPkgCustomCfg(std::string_view text);
    // The key's value as a decimal 32-bit integer (number or text); 0 for a
    // missing map, key or null and for text that does not parse.
    static int32_t GetPkgCustomConfigIntValue(std::string_view key);

    // The override when set, else the located server list's login servers.
    static std::vector<std::string> LoginUrls();
    // A null or empty list is ignored.
    static void SetLoginUrls(const std::optional<std::vector<std::string>>& urls);

    static std::string FileServerUrl();
    // The built-in configuration, loaded on first use; null when it is missing.
    static std::shared_ptr<ResClientConfig> ResourceClientInfo();
    // The package customisation's splash notice, empty when none.
    static std::string LogoText();

    static std::string GetFileDESKey();
    static std::string GetFileDESIV();
    static std::string GetABDESFileName();
    static std::string GetEncryptorFileListName();
    static std::string GetEncryptorFileListMD5Name();
    static std::string GetServerJsonName();
    static std::string GetEncryptorPkgCustomCfgFileName();
    // Both file key texts set.
    static bool CheckFileIsEncryptor();
    // Base64 cipher text (as bytes or text) deciphered with the file key; DESError on failure.
    static std::string DecryptorByBytes(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> DecryptorImageByBytes(std::span<const uint8_t> bytes);
    static std::string DecryptorByString(std::string_view text);
    static std::string GetArtVariantName();
    static bool IsChannelArt();
    static std::string Tostring();

    // Points the shared file reader and the packaged server archive at the
    // built-in configuration's file key and names. Called once at start.
    static void InstallContentHooks();

    static void ResetForTests();

private:
    static inline std::optional<nlohmann::ordered_json> pkgCustomCfg;
    static inline std::optional<std::vector<std::string>> _loginUrls;
    static inline std::shared_ptr<ResClientConfig> _resClientConfig;
    static inline bool _resClientConfigLoaded = false;
};
