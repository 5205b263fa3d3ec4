#pragma once
// The client's exception receiver. Its retry policy and the script calls come
// with the download scheduler; for now it logs the failed download.
#include "client/content/assetbundle/Update/AssetBundleExceptionReceiver.h"

namespace KrelGame::AssetBundleModule {

class DownLoadExceptionReceiver : public AssetBundleExceptionReceiver {
public:
    void DownloadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName) override;
    static bool CheckIsSpecialDownload(const std::string& abName);
};

}  // namespace KrelGame::AssetBundleModule
