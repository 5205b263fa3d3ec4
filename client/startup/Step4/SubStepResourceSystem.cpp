/*
 * Starts the resource module and finishes the sub-step when that module reports ready. It also
 * connects the module's messages to the start-up host's boxes: each message type is translated by
 * BoxKind, and the host's callback is then given the matching kind, a common error code and the
 * button actions. The locator and the update callback must be set before Start, which passes them
 * on.
 */
#include "client/startup/Step4/SubStepResourceSystem.h"

#include <string>

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

namespace {
// Unknown and NetworkError have a box; any other kind shows nothing.
bool BoxKind(Resource::ResourceMessageType msgType, MessageType& kind) {
    // Writes kind only when it returns true, so callers must test the result before using it.
    switch (msgType) {
        case Resource::ResourceMessageType::Unknown:
            kind = MessageType::Unknown;
            return true;
        case Resource::ResourceMessageType::NetworkError:
            kind = MessageType::NetworkError;
            return true;
        default:
            return false;
    }
}
}  // namespace

void SubStepResourceSystem::Start() {
    StartUpSubStep::Start();
    // Held weakly so that the pending ready callback does not keep the sub-step alive.
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    // The two message handlers are static, so the module can call them without depending on this
    // object's lifetime.
    Resource::ResourceModule::Initalize(&SubStepResourceSystem::OnResourceMessageOk,
                                        &SubStepResourceSystem::OnResourceMessageOkCancel, assetBundleLocator,
                                        assetsNeedUpdateCallback, [weak, this] {
                                            engine::Log::Info("[Login.Step4]第四步，初始化资源管理系统结束" +
                                                              std::string(86, '-'));
                                            // The raw this is used only after the lock succeeds.
                                            // The order of the test below matters, since IsRetired
                                            // is a member call and must not run on a destroyed
                                            // object.
                                            auto self = weak.lock();
                                            if (!self || IsRetired()) return;
                                            OnResourceModuleReady();
                                        });
    engine::Log::Info("[Login.Step4]第四步，初始化资源管理系统" + std::string(90, '-'));
}

void SubStepResourceSystem::OnResourceModuleReady() {
    // After a forced stop the ready signal is ignored, so it cannot finish the sub-step.
    if (forceStopStart) return;
    Finish();
}

void SubStepResourceSystem::OnResourceMessageOk(Resource::ResourceMessageType msgType,
                                                std::function<void()> okCallback) {
    MessageType kind{};
    if (!BoxKind(msgType, kind)) return;
    // The host's callback is copied to a local before the call, so it stays valid even if the host
    // replaces its callback from inside. With none set, no box appears and okCallback is not run.
    if (auto box = StartUpModule::messageOkCallBack)
        box(kind, StartUpErrorCode::RESOURCE_COMMON_ERROR, std::move(okCallback));
}

void SubStepResourceSystem::OnResourceMessageOkCancel(Resource::ResourceMessageType msgType,
                                                      std::function<void()> okCallback,
                                                      std::function<void()> cancelCallback) {
    MessageType kind{};
    if (!BoxKind(msgType, kind)) return;
    // Works as above, with the cancel action handed over as well.
    if (auto box = StartUpModule::messageOkCancelCallBack)
        box(kind, StartUpErrorCode::RESOURCE_COMMON_ERROR, std::move(okCallback), std::move(cancelCallback));
}

}  // namespace KrelGame::StartUp
