#include "client/content/assetbundle/Update/AssetBundleExceptionReceiver.h"

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleExceptionReceiver::LoadExceptionCallBack(EmAbExceptionType emAbExceptionType,
                                                         const std::string& abName,
                                                         AssetBundleDefine::AssetSubstitutionCallBack action) {
    LoadCallBack(emAbExceptionType, abName, -1);
    if (emAbExceptionType != EmAbExceptionType::LoadNoRes) return;
    const int32_t id = tmpGroupID++;
    SubstitutionGroup group;
    group.Initialize(id, std::move(action));

    std::vector<std::string> list;
    if (auto table = AssetBundleManager::fileManager) list = table->GetDownloadListWithDependencies(abName, true);
    auto updater = AssetBundleManager::updater;
    for (size_t i = list.size(); i-- > 0;) {
        const std::string& file = list[i];
        // A file that the current level group is fetching moves to group 0.
        if (updater && updater->IsDownloadingAbByAbName(file)) updater->RemoveDownloadingByAbName(file);
        engine::Log::Error("资源:" + abName + "依赖的资源" + file + "需要下载,可能不是直接依赖");
    }
    if (updater) {
        updater->DownloadAssetBundleByGroup(
            list, true,
            [this, abName, id](int32_t downloadGroupID) {
                OnAssetsUpdateEnd(downloadGroupID);
                LoadCallBack(EmAbExceptionType::DownloadFinish, abName, id);
            },
            [this](int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize, int64_t totalSize) {
                UpdateCallBack(downloadGroupID, progress, downloadSpeed, nowSize, totalSize);
            });
    }
    subsGroupDic[id] = std::move(group);
}

void AssetBundleExceptionReceiver::DownLoadExceptionCallBack(EmAbExceptionType emAbExceptionType,
                                                             const std::string& abname) {
    DownloadCallBack(emAbExceptionType, abname);
}

void AssetBundleExceptionReceiver::LoadCallBack(EmAbExceptionType emAbExceptionType, const std::string&,
                                                int32_t subsGroupID) {
    if (emAbExceptionType != EmAbExceptionType::DownloadFinish) return;
    auto it = subsGroupDic.find(subsGroupID);
    if (it == subsGroupDic.end()) return;
    // Nothing reads a group after its action: drop it, and the request it holds.
    SubstitutionGroup group = std::move(it->second);
    subsGroupDic.erase(it);
    group.InvokeAction(nullptr);
}

void AssetBundleExceptionReceiver::DownloadCallBack(EmAbExceptionType, const std::string&) {}
void AssetBundleExceptionReceiver::OnAssetsUpdateEnd(int32_t) {}
void AssetBundleExceptionReceiver::UpdateCallBack(int32_t, float, float, int64_t, int64_t) {}

SubstitutionGroup* AssetBundleExceptionReceiver::GetGroup(int32_t id) {
    auto it = subsGroupDic.find(id);
    return it == subsGroupDic.end() ? nullptr : &it->second;
}

}  // namespace KrelGame::AssetBundleModule
