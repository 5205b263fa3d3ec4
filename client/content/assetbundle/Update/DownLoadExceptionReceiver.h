#pragma once
// The client's exception receiver: silent immediate retries of a failed
// bundle, the network-error box after repeated failures, and the load and
// download events forwarded to the scripts' sub-package module.
#include "client/content/assetbundle/Update/AssetBundleExceptionReceiver.h"

namespace KrelGame::AssetBundleModule {

class DownLoadExceptionReceiver : public AssetBundleExceptionReceiver {
public:
    void LoadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName, int32_t subsGroupID) override;
    void DownloadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName) override;
    void OnAssetsUpdateEnd(int32_t downloadGroupID) override;
    void UpdateCallBack(int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize,
                        int64_t totalSize) override;
    static bool CheckIsSpecialDownload(const std::string& abName);
};

}  // namespace KrelGame::AssetBundleModule
