#include "client/startup/Step3/SubStepCheckBundleUpdate.h"

#include <optional>
#include <stdexcept>

#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/SubStepCheckVersion.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "client/startup/Utility/WebConfig.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::StartUp {

namespace {
// VersionCompare on four parts; none (after an error line naming the bound)
// when either side does not parse, so that test is skipped.
std::optional<int32_t> CompareBound(const std::string& a, const std::string& b, const char* bound) {
    try {
        return StartUpUtility::VersionCompare(a, b, 4);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Login.Step3]") + bound + "无法比较:" + e.what());
        return std::nullopt;
    }
}
}  // namespace

int32_t SubStepCheckBundleUpdate::ErrorCode() const { return StartUpErrorCode::DOWNLOAD_CLIENT_VERSION_FAIL; }

void SubStepCheckBundleUpdate::Start() {
    StartUpSubStep::Start();
    downloader.reset();
    noPatchUrl_ = false;
    const std::string install = VersionLocationAndUpdate::InstallVersion();
    const std::optional<std::string> min = WebConfig::VersionMin();
    const std::optional<std::string> max = WebConfig::VersionMax();
    engine::Log::Info(engine::Format("[Login.Step3]开始强更检查，ClientVer[{0}],ServerMinVer[{1}],ServerMaxVer[{2}]",
                                     install, min.value_or(""), max.value_or("")));
    isWebPlatform = Utilities::PlatformHelper::IsWebPlatform();
    if (!isWebPlatform) {
        std::optional<int32_t> overMax;
        if (max) overMax = CompareBound(install, *max, "version_max");
        if (overMax && *overMax > 0) {
            engine::Log::Error("[Login.Step3]客户端版本大于web_config里配置的最大版本，需要确认是否出现错误");
            BundleUpdate();
            return;
        }
        std::optional<int32_t> underMin;
        if (min) underMin = CompareBound(*min, install, "version_min");
        if (underMin && *underMin > 0) {
            engine::Log::Info("[Login.Step3]客户端版本小于web_config里配置的最小版本，强更");
            BundleUpdate();
            return;
        }
    }
    if (checkClientVersionCallBack) {
        const bool maintenance = checkClientVersionCallBack();
        engine::Log::Info("[Login.Step3]版本号在允许范围内，不进行强更");
        if (maintenance) {
            engine::Log::Info("[Login.Step3]版本号在允许范围内，不进行强更,但是服务器在维护中不下载client_version");
            OnSuccess();
            return;
        }
    } else {
        engine::Log::Info("[Login.Step3]版本号在允许范围内，不进行强更");
    }
    UpdateClientVersion();
}

void SubStepCheckBundleUpdate::BundleUpdate() {
    std::string url;
    if (const auto& group = VersionLocationAndUpdate::locatedGroup) {
        for (const auto& channel : group->channels) {
            if (channel.id != VersionLocationAndUpdate::clientChannel) continue;
            if (!channel.urls.empty()) url = channel.urls.front();
            if (!url.empty() && bundleUpdateCallBack) bundleUpdateCallBack(url);
            break;
        }
    }
    if (url.empty()) {
        engine::Log::Error("[Login.Step3]需要强更，但是找不到自己渠道的下载地址，客户端版本：" +
                           VersionLocationAndUpdate::InstallVersion() +
                           "，服务器最小版本：" + WebConfig::VersionMin().value_or("") +
                           "， 渠道号：" + VersionLocationAndUpdate::clientChannel);
    }
    Pause();
}

void SubStepCheckBundleUpdate::UpdateClientVersion() {
    std::vector<std::string> urls;
    const std::string platform = AssetBundleModule::Utility::GetPlatformName().value_or("");
    if (auto patchUrls = VersionLocationAndUpdate::GetPatchUrls()) {
        for (std::string url : *patchUrls) {
            if (url.empty()) continue;
            if (url.back() != '/') url += '/';
            urls.push_back(url + platform + "/");
        }
    }
    if (urls.empty()) {
        // Nothing to ask: the box's OK checks again.
        engine::Log::Error("[Login.Step3]web_config里没有补丁服务器地址，无法下载client_version");
        noPatchUrl_ = true;
        return;
    }
    BeginDownload(urls, kClientVersionFile, false);
    engine::Log::Info("[Login.Step3]开始下载client_version文件");
}

void SubStepCheckBundleUpdate::OnUpdate() {
    if (noPatchUrl_ && !IsPause() && !forceStopStart) {
        noPatchUrl_ = false;
        OnFailure();
        return;
    }
    Step3DownloadSubStep::OnUpdate();
}

void SubStepCheckBundleUpdate::OnFetchFailed(const std::string&) {
    engine::Log::Warning("[Login.Step3]下载client_version异常");
}

void SubStepCheckBundleUpdate::OnArrived(std::span<const uint8_t> bytes) {
    const std::string body = Text(bytes);
    engine::Log::Info("[Login.Step3]下载client_version完成：" + LogText(bytes));
    // Saved, compared and kept only as a valid dotted version without the
    // white space around it.
    const std::string version = engine::Trim(body);
    if (!AssetBundleModule::Utility::IsVersionValid(version))
        throw std::runtime_error("not a version: \"" + AssetBundleModule::Utility::ForLog(body) + "\"");
    AssetBundleModule::Utility::SaveClientVersion(std::string_view(version));
    const std::string fetched = StartUpUtility::FormatVersionByNum(version, fixedVersionNum);
    const std::string located = StartUpUtility::FormatVersionByNum(VersionLocationAndUpdate::clientVersion,
                                                                   fixedVersionNum);
    if (fetched != located) {
        VersionLocationAndUpdate::clientVersion = version;
        if (!isWebPlatform) {
            engine::Log::Info(engine::Format("[Login.Step3]版本号改变，重新进行版本定位，原版本号：{0}，现版本号{1}",
                                             located, fetched));
            Go<SubStepCheckVersion>();
            return;
        }
        engine::Log::Info(engine::Format(
            "[Login.Step3]版本号改变，Web平台无需重新版本定位，直接下一步。原版本号：{0}，现版本号{1}", located, fetched));
    }
    OnSuccess();
}

}  // namespace KrelGame::StartUp
