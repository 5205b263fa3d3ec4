#pragma once
// Step 4's sub-step: starts the resource facade with the host's locator and
// ends once the bundle module's file table is ready.
#include <functional>
#include <memory>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::AssetBundleModule {
class IAssetBundleLocator;
}

namespace KrelGame::StartUp {

class SubStepResourceSystem : public StartUpSubStep {
public:
    SubStepResourceSystem() : StartUpSubStep("SubStepResourceSystem") {}

    Resource::ResourceModule::AssetsNeedUpdateCallBack assetsNeedUpdateCallback;
    std::shared_ptr<AssetBundleModule::IAssetBundleLocator> assetBundleLocator;

    void Start() override;

    // The resource messages, mapped onto the start-up host's boxes.
    static void OnResourceMessageOk(Resource::ResourceMessageType msgType, std::function<void()> okCallback);
    static void OnResourceMessageOkCancel(Resource::ResourceMessageType msgType, std::function<void()> okCallback,
                                          std::function<void()> cancelCallback);

private:
    void OnResourceModuleReady();
};

}  // namespace KrelGame::StartUp
