#include "client/startup/Step3/SubStepDownloadOrReadPackageConfig.h"

#include <charconv>
#include <exception>

#include "client/content/utilities/FileHelper.h"
#include "client/content/zip/ZipHelper.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Client/Client.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Utility/ProductConfig.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

namespace {
std::string Join(const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
    return joined;
}

// A whole decimal 64-bit number, or throws with the text.
int64_t ParseDecimal(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        throw std::invalid_argument("输入字符串的格式不正确: \"" + AssetBundleModule::Utility::ForLog(text) + "\"");
    return value;
}
}  // namespace

std::string SubStepDownloadOrReadPackageConfig::FileName() const {
    return _currentDownloadFileName.empty() ? std::string(kProductConfigFile) : _currentDownloadFileName;
}

void SubStepDownloadOrReadPackageConfig::Start() {
    StartUpSubStep::Start();
    _currentDownloadFileName = kPackageFile;
    _errorCode = StartUpErrorCode::DOWNLOAD_PACKAGE_CONFIG_FAIL;
    isReadLocalServerJson = false;
    BeginDownload(VersionLocationAndUpdate::webServerUrls, kPackageFile, true);
    engine::Log::Info("[Login.Step3]开始下载package_config.json文件");
}

void SubStepDownloadOrReadPackageConfig::OnUpdate() {
    if (IsPause() || forceStopStart) return;
    if (isReadLocalServerJson && _currentDownloadFileName.empty()) {
        ReadLocalProductConfig();
        return;
    }
    Step3DownloadSubStep::OnUpdate();
}

void SubStepDownloadOrReadPackageConfig::OnFetchFailed(const std::string& error) {
    if (_currentDownloadFileName == kPackageFile) {
        engine::Log::Warning("[Login.Step3]下载package_config.json异常");
        _errorCode = StartUpErrorCode::DOWNLOAD_PACKAGE_CONFIG_FAIL;
    } else {
        engine::Log::Warning("[Login.Step3]下载商品表异常");
        _errorCode = StartUpErrorCode::DOWNLOAD_PRODUCT_CONFIG_FAIL;
    }
    (void)error;
}

void SubStepDownloadOrReadPackageConfig::OnArrived(std::span<const uint8_t> bytes) {
    if (_currentDownloadFileName == kPackageFile) {
        OnPackageConfig(bytes);
        return;
    }
    _errorCode = StartUpErrorCode::DOWNLOAD_PRODUCT_CONFIG_FAIL;
    ProductConfig::Instance().Load(bytes);
    engine::Log::Info("[Login.Step3]下载商品表完成：" + LogText(bytes));
    OnSuccess();
}

const PackageConfig::Group* SubStepDownloadOrReadPackageConfig::GetPackageGroup(std::string_view key) const {
    const std::vector<std::string> own = PackageConfig::OwnPackageKeys();
    engine::Log::Info("[VersionLocationAndUpdate]定位package_config，目标key：" + std::string(key) +
                      ",自己key：" + Join(own));
    return packageConfig.Find(key, own);
}

void SubStepDownloadOrReadPackageConfig::OnPackageConfig(std::span<const uint8_t> bytes) {
    const std::string text = Text(bytes);
    engine::Log::Info("[Login.Step3]下载package_config.json完成：" + LogText(bytes));
    packageConfig.Load(std::string_view(text));

    if (const auto* sub = GetPackageGroup(PackageConfig::SUB_CHANNEL_KEY)) {
        try {
            const int64_t mainChannel = ParseDecimal(VersionLocationAndUpdate::initChannel);
            const int64_t subChannel = ParseDecimal(sub->funcValue);
            VersionLocationAndUpdate::clientChannel = std::to_string(mainChannel + subChannel);
            engine::Log::Info(engine::Format("[Login.Step3]解析子渠道号成功,mainChannel:{0},subChannel:{1},clientChannel:{2}",
                                             VersionLocationAndUpdate::initChannel, sub->funcValue,
                                             VersionLocationAndUpdate::clientChannel));
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[Login.Step3]解析子渠道号失败：") + e.what());
        }
    }

    if (const auto* surl = GetPackageGroup(PackageConfig::PRODUCT_URL_KEY)) {
        VersionLocationAndUpdate::productConfigUrl = surl->funcValue;
        engine::Log::Info("[Login.Step3]定位package成功，商品表url:" + surl->funcValue);
        StartProductConfig();
    } else {
        ProductConfig::hasSeverConfig = false;
        OnSuccess();
    }
}

void SubStepDownloadOrReadPackageConfig::StartProductConfig() {
    engine::Log::Info("[Login.Step3]处理商品表地址");
    _errorCode = StartUpErrorCode::DOWNLOAD_PRODUCT_CONFIG_FAIL;
    isReadLocalServerJson = PackageCustomSystem::PackageCustomCfgMgr::GetInst()->CheckIsReadLoadServerJson();
    engine::Log::Info(std::string("isReadLocalSJson :") + (isReadLocalServerJson ? "True" : "False"));
    const std::string& url = VersionLocationAndUpdate::productConfigUrl;
    if (isReadLocalServerJson) {
        const size_t slash = url.find_last_of('/');
        const std::string entry = slash == std::string::npos ? url : url.substr(slash + 1);
        auto bytes = ZipHelper::UnZipToBytesFromLocalServerJsonZipFile(entry);
        if (bytes) {
            kDataPath = Tovrel::Util::DataPath();
            localServerJsonTempBuff = std::move(*bytes);
            try {
                Utilities::FileHelper::CreateFile(kDataPath + kProductConfigFile, localServerJsonTempBuff,
                                                  Client::GetFileDESKey(), Client::GetFileDESIV());
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[Login.Step3]") + kProductConfigFile + ": " + e.what());
            }
        } else {
            engine::Log::Error(engine::Format("UnZipToBufferFromStreamingAssets Error:{0}", url));
            if (kDataPath.empty()) kDataPath = Tovrel::Util::DataPath();
        }
        _currentDownloadFileName.clear();
        return;
    }
    std::vector<std::string> urls;
    if (url.starts_with("http://") || url.starts_with("https://")) {
        urls.push_back(url);
        engine::Log::Info("[Login.Step3]商品表是绝对地址：" + url);
    } else {
        for (const auto& base : VersionLocationAndUpdate::webServerUrls) urls.push_back(base + url);
        engine::Log::Info("[Login.Step3]商品表是相对地址,列表：" + Join(urls));
    }
    BeginDownload(urls, "", true);
    _currentDownloadFileName.clear();
    engine::Log::Info("[Login.Step3]开始下载商品表");
}

void SubStepDownloadOrReadPackageConfig::ReadLocalProductConfig() {
    // With no usable local copy (none written by this or an earlier run, or
    // one that does not decipher or parse) the table is a failed fetch.
    _errorCode = StartUpErrorCode::DOWNLOAD_PRODUCT_CONFIG_FAIL;
    try {
        auto bytes = Utilities::FileHelper::ReadFileBytes(kDataPath + kProductConfigFile, Client::GetFileDESKey(),
                                                          Client::GetFileDESIV());
        if (!bytes) throw std::runtime_error("no local copy");
        ProductConfig::Instance().Load(std::span<const uint8_t>(*bytes));
        engine::Log::Info("[Login.Step3]读取本地商品表完成：" + LogText(*bytes));
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[Login.Step3]") + kProductConfigFile + "读取失败:" + e.what());
        isReadLocalServerJson = false;
        OnFailure();
        return;
    }
    OnSuccess();
}

}  // namespace KrelGame::StartUp
