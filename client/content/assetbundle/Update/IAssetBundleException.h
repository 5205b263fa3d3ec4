#pragma once
// How the module reports loads of missing bundles and failed downloads.
#include <string>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Update/EmAbExceptionType.h"

namespace KrelGame::AssetBundleModule {

class IAssetBundleException {
public:
    virtual ~IAssetBundleException() = default;
    // A load could not start because its bundle must be downloaded first; `action` repeats it.
    virtual void LoadExceptionCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName,
                                       AssetBundleDefine::AssetSubstitutionCallBack action) = 0;
    virtual void DownLoadExceptionCallBack(EmAbExceptionType emAbExceptionType, const std::string& abname) = 0;
};

}  // namespace KrelGame::AssetBundleModule
