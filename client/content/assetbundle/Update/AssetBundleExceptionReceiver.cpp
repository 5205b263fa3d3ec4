#include "client/content/assetbundle/Update/AssetBundleExceptionReceiver.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleExceptionReceiver::LoadExceptionCallBack(EmAbExceptionType emAbExceptionType,
                                                         const std::string& abName,
                                                         AssetBundleDefine::AssetSubstitutionCallBack) {
    LoadCallBack(emAbExceptionType, abName, -1);
}

void AssetBundleExceptionReceiver::DownLoadExceptionCallBack(EmAbExceptionType emAbExceptionType,
                                                             const std::string& abname) {
    DownloadCallBack(emAbExceptionType, abname);
}

void AssetBundleExceptionReceiver::LoadCallBack(EmAbExceptionType emAbExceptionType, const std::string&,
                                                int32_t subsGroupID) {
    if (emAbExceptionType != EmAbExceptionType::DownloadFinish) return;
    if (auto* g = GetGroup(subsGroupID)) g->InvokeAction(nullptr);
}

void AssetBundleExceptionReceiver::DownloadCallBack(EmAbExceptionType, const std::string&) {}
void AssetBundleExceptionReceiver::OnAssetsUpdateEnd(int32_t) {}
void AssetBundleExceptionReceiver::UpdateCallBack(int32_t, float, float, int64_t, int64_t) {}

SubstitutionGroup* AssetBundleExceptionReceiver::GetGroup(int32_t id) {
    auto it = subsGroupDic.find(id);
    return it == subsGroupDic.end() ? nullptr : &it->second;
}

}  // namespace KrelGame::AssetBundleModule
