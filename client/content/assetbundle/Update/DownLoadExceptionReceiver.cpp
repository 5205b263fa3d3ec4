#include "client/content/assetbundle/Update/DownLoadExceptionReceiver.h"

#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

void DownLoadExceptionReceiver::DownloadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName) {
    engine::Log::Info("【分包下载模块】下载出现异常==异常ab包名称==>" + abName);
    AssetBundleExceptionReceiver::DownloadCallBack(emAbExceptionType, abName);
}

bool DownLoadExceptionReceiver::CheckIsSpecialDownload(const std::string& abName) {
    return abName == "FileList.json" || abName == "AssetBundleManifest.json";
}

}  // namespace KrelGame::AssetBundleModule
