#pragma once
// The built-in client configuration "ClientConfig": a JSON text in the
// packaged Resources folder ("Resources/ClientConfig.json"), read once.
// Enciphered mode is on when both file key texts are set.
#include <cstdint>
#include <memory>
#include <string>

#include "client/content/json/JsonRecord.h"

enum class WebServerEnum : int32_t {
    内网通常 = 0,
    本地 = 1,
    外网每日测试服 = 2,
    交易行测试 = 3,
    合服测试 = 4,
    合服测试1 = 5,
    合服测试2 = 6,
    合服测试3 = 7,
    合服测试4 = 8,
    outer = 9,
};

class ResClientConfig {
public:
    static constexpr const char* ResourceName = "ClientConfig";

    WebServerEnum ServerType = WebServerEnum::内网通常;
    std::string FileServerUrl;
    int32_t isShowPolicyText = 0;
    std::string policyText;
    std::string policyWebsite;
    int32_t aloneLogout = 0;
    int32_t hideVoice = 0;
    std::string FileDESEncryptorKey;
    std::string FileDESEncryptorIV;
    std::string ReviewArtContent;
    std::string encryptFileListName;
    std::string encryptFileListMD5Name;
    std::string encryptPkgCustomCfgName;
    std::string encrypABDESName;
    std::string encrypServerJsonName;
    int32_t isReadLocalServerJson = 0;
    std::string readLocalServerJsonLimitTime;
    int32_t channelArtType = 0;

    // Reads the resource; null (after an error line) when it is missing or
    // not the record's JSON.
    static std::shared_ptr<ResClientConfig> Load();
};
KREL_JSON_RECORD(ResClientConfig, ServerType, FileServerUrl, isShowPolicyText, policyText, policyWebsite, aloneLogout,
                 hideVoice, FileDESEncryptorKey, FileDESEncryptorIV, ReviewArtContent, encryptFileListName,
                 encryptFileListMD5Name, encryptPkgCustomCfgName, encrypABDESName, encrypServerJsonName,
                 isReadLocalServerJson, readLocalServerJsonLimitTime, channelArtType)
