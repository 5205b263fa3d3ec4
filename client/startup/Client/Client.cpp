/*
 * Answers static queries about the running client from the version step's statics, the package
 * customisation map, SDKManager and the built-in configuration. Channel numbers start from the
 * customisation's "sdktype", so InitPkgCustomCfg has to run before they reflect the package. File
 * names, key texts and the art type all pass through ResourceClientInfo, which loads the
 * configuration on demand. InstallContentHooks gives the bundle and zip readers callbacks into
 * these same getters.
 */
#include "client/startup/Client/Client.h"

#include <charconv>
#include <climits>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/zip/ZipHelper.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/startup/Client/ClientArtHelper.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace {

// Keeps the low 32 bits, so an out-of-range value is still returned after the warning: an SDK type
// of 3000 makes BaseChannel 3000000000, which comes back as -1294967296.
int32_t Wrap(int64_t value, const char* what) {
    if (value < INT32_MIN || value > INT32_MAX)
        engine::Log::Warning(std::string("[Client]") + what + " " + std::to_string(value) + " leaves the 32-bit range");
    return int32_t(uint32_t(uint64_t(value)));
}

// A null configuration reads as an empty string, so callers cannot tell a missing resource from an
// unset field.
std::string Field(std::string ResClientConfig::*member) {
    auto config = Client::ResourceClientInfo();
    return config ? (*config).*member : std::string();
}

}  // namespace

std::string Client::Version() { return KrelGame::StartUp::VersionLocationAndUpdate::clientVersion; }

std::string Client::InstallVersion() { return KrelGame::StartUp::VersionLocationAndUpdate::_install_version; }

int32_t Client::BaseChannel() { return Wrap(int64_t(SDKType()) * 1000000, "BaseChannel"); }

int32_t Client::SDKChannel() { return Wrap(int64_t(SDKManager::ChannelId()) * 1000, "SDKChannel"); }

int32_t Client::SubChannel() { return SDKManager::SubChannelId(); }

// SDK type 2, channel id 15 and sub-channel 7 give 2000000 + 15000 + 7 = 2015007. The first two
// parts arrive already wrapped to 32 bits.
int32_t Client::Channel() {
    return Wrap(int64_t(BaseChannel()) + int64_t(SDKChannel()) + int64_t(SubChannel()), "Channel");
}

int32_t Client::ChannelToGetGoodsId() {
    // The suffix is counted in hundreds: groupSuffix 3 adds 300 to the channel.
    return Wrap(int64_t(Channel()) + int64_t(groupSuffix) * 100, "ChannelToGetGoodsId");
}

void Client::InitPkgCustomCfg(std::string_view text) {
    try {
        auto doc = nlohmann::ordered_json::parse(text.begin(), text.end());
        if (!doc.is_object()) throw std::runtime_error("the package customisation is not a JSON object");
        // Assigned only after the parse and the object check have passed; this order is what keeps
        // the previous map on failure.
        pkgCustomCfg = std::move(doc);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        engine::Log::Error("Client InitPkgCustomCfg Exception");
    }
}

int32_t Client::GetPkgCustomConfigIntValue(std::string_view key) {
    if (!pkgCustomCfg) return 0;
    auto it = pkgCustomCfg->find(key);
    if (it == pkgCustomCfg->end() || it->is_null()) return 0;
    // Numbers are dumped to text so that both forms share one parser: 12 and "12" both give 12.
    // For 1.5 the parser stops at the point, and the ptr == end test turns that into 0.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    int32_t value = 0;
    const char* first = text.data();
    const char* end = text.data() + text.size();
    // from_chars accepts no leading plus, so one is skipped here: "+7" gives 7. Leading or
    // trailing spaces still give 0.
    if (first != end && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, end, value);
    return ec == std::errc() && ptr == end && first != end ? value : 0;
}

std::vector<std::string> Client::LoginUrls() {
    return _loginUrls ? *_loginUrls : KrelGame::StartUp::VersionLocationAndUpdate::GetLoginUrls(0);
}

void Client::SetLoginUrls(const std::optional<std::vector<std::string>>& urls) {
    // Because empty lists are dropped here, an override can be replaced but not removed through
    // this call.
    if (!urls || urls->empty()) return;
    _loginUrls = urls;
}

std::shared_ptr<ResClientConfig> Client::ResourceClientInfo() {
    if (!_resClientConfigLoaded) {
        engine::Log::Info("[ResClientConfig]_resClientConfig init");
        _resClientConfig = ResClientConfig::Load();
        // Set even when Load gave null, so a missing resource is looked up and logged once, not on
        // each getter call.
        _resClientConfigLoaded = true;
    }
    return _resClientConfig;
}

std::string Client::FileServerUrl() { return Field(&ResClientConfig::FileServerUrl); }

std::string Client::LogoText() {
    const std::string text = PackageCustomSystem::PackageCustomCfgMgr::SplashCopyRight();
    return text.empty() ? std::string() : text;
}

std::string Client::GetFileDESKey() { return Field(&ResClientConfig::FileDESEncryptorKey); }
std::string Client::GetFileDESIV() { return Field(&ResClientConfig::FileDESEncryptorIV); }
std::string Client::GetABDESFileName() { return Field(&ResClientConfig::encrypABDESName); }
std::string Client::GetEncryptorFileListName() { return Field(&ResClientConfig::encryptFileListName); }
std::string Client::GetEncryptorFileListMD5Name() { return Field(&ResClientConfig::encryptFileListMD5Name); }
std::string Client::GetServerJsonName() { return Field(&ResClientConfig::encrypServerJsonName); }
std::string Client::GetEncryptorPkgCustomCfgFileName() { return Field(&ResClientConfig::encryptPkgCustomCfgName); }

// Needs both texts, since the decipher calls pass the key and the IV together. With no
// configuration both are empty and the answer is false.
bool Client::CheckFileIsEncryptor() { return !GetFileDESKey().empty() && !GetFileDESIV().empty(); }

std::string Client::DecryptorByBytes(std::span<const uint8_t> bytes) {
    return DecryptorByString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> Client::DecryptorImageByBytes(std::span<const uint8_t> bytes) {
    return KrelGame::Utilities::DESHelper::Decryptor(bytes, GetFileDESKey(), GetFileDESIV());
}

std::string Client::DecryptorByString(std::string_view text) {
    return KrelGame::Utilities::DESHelper::Decryptor(text, GetFileDESKey(), GetFileDESIV());
}

std::string Client::GetArtVariantName() {
    auto config = ResourceClientInfo();
    return ClientArtHelper::GetArtVariantName(config ? config->channelArtType : 0);
}

bool Client::IsChannelArt() {
    auto config = ResourceClientInfo();
    // Type 2 is also the value for which ClientArtHelper gives "artrp"; a null configuration
    // counts as not channel art.
    return config && config->channelArtType == 2;
}

std::string Client::Tostring() {
    return engine::Format("ver[{0}],url[{1}],SDKID[{2}],LoadingGroupID[{3}]", Version(), FileServerUrl(), SDKID(),
                          LoadingGroupID);
}

void Client::InstallContentHooks() {
    // The file key comes only from the built-in configuration.
    KrelGame::AssetBundleModule::AssetBundleLoad::SetEncryptionSource(
        []() -> std::shared_ptr<KrelGame::AssetBundleModule::AssetEncryption> {
            // The lambdas capture nothing and read the configuration when they are called. A null
            // pointer here, or nullopt below, reports that no complete key pair is set.
            if (!CheckFileIsEncryptor()) return nullptr;
            return std::make_shared<KrelGame::AssetBundleModule::AssetEncryption>(GetFileDESKey(), GetFileDESIV());
        });
    KrelGame::ZipHelper::SetServerJsonNameSource([]() -> std::optional<std::string> {
        if (!CheckFileIsEncryptor()) return std::nullopt;
        return GetServerJsonName();
    });
}

void Client::ResetForTests() {
    ReviewUI.clear();
    groupSuffix = 0;
    ChannelToLocateGroup = 0;
    Zone = 0;
    ZoneName.reset();
    FileServerUrls.reset();
    LocatedGroupName.reset();
    LoadingGroupID = 1;
    GameUrls.reset();
    ConfigJsonMode = false;
    pkgCustomCfg.reset();
    _loginUrls.reset();
    _resClientConfig.reset();
    // Cleared together with the pointer; if it stayed true, ResourceClientInfo would keep
    // returning null instead of loading again.
    _resClientConfigLoaded = false;
}
