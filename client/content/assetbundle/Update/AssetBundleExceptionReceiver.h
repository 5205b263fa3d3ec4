#pragma once
// The module's default exception receiver: a load of a missing bundle becomes
// a foreground download of the bundle with its dependencies (group 0), and the
// load is repeated when that download has ended.
#include <cstdint>
#include <map>
#include <string>

#include "client/content/assetbundle/Update/IAssetBundleException.h"

namespace KrelGame::AssetBundleModule {

class SubstitutionGroup {
public:
    void Initialize(int32_t id, AssetBundleDefine::AssetSubstitutionCallBack action) {
        groupID = id;
        this->action = std::move(action);
    }
    void InvokeAction(AssetBundleDefine::AssetLoadCallBack assetLoadCall) {
        if (action) action(std::move(assetLoadCall));
    }
    int32_t GroupID() const { return groupID; }

    int32_t groupID = 0;
    AssetBundleDefine::AssetSubstitutionCallBack action;
};

class AssetBundleExceptionReceiver : public IAssetBundleException {
public:
    void LoadExceptionCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName,
                               AssetBundleDefine::AssetSubstitutionCallBack action) override;
    void DownLoadExceptionCallBack(EmAbExceptionType emAbExceptionType, const std::string& abname) override;

    virtual void LoadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName, int32_t subsGroupID);
    virtual void DownloadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName);
    virtual void OnAssetsUpdateEnd(int32_t downloadGroupID);
    virtual void UpdateCallBack(int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize,
                                int64_t totalSize);

    SubstitutionGroup* GetGroup(int32_t id);
    size_t SubstitutionGroupCount() const { return subsGroupDic.size(); }

protected:
    std::map<int32_t, SubstitutionGroup> subsGroupDic;
    int32_t tmpGroupID = 0;
};

}  // namespace KrelGame::AssetBundleModule
