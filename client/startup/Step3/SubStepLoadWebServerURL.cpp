/*
 * Loads the packaged list of web server addresses in a coroutine and copies it into the static
 * state that the later downloads of step 3 read. Start launches the load, which passes its record
 * to OnLoaded, and that either finishes the sub-step or pauses it.
 */
#include "client/startup/Step3/SubStepLoadWebServerURL.h"

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/utilities/CoRunner.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

void SubStepLoadWebServerURL::Start() {
    StartUpSubStep::Start();
    Utilities::CoRunner::Inst()->StartCoroutine(Load(weak_from_this()));
}

engine::Routine SubStepLoadWebServerURL::Load(std::weak_ptr<StartUpSubStep> weak) {
    auto loader = AssetBundleModule::AssetBundleLoad::Loader();
    std::optional<WebServerUrl> record = co_await loader->LoadConfig<WebServerUrl>(kWebServerUrl, false, true);
    // The sub-step may have gone away or been stopped during the await, so it is looked up again
    // before a member is touched. The locked pointer then keeps it alive through OnLoaded.
    auto self = std::static_pointer_cast<SubStepLoadWebServerURL>(weak.lock());
    if (!self || self->IsRetired() || self->forceStopStart) co_return;
    self->OnLoaded(std::move(record));
}

void SubStepLoadWebServerURL::OnLoaded(std::optional<WebServerUrl> record) {
    webServerUrl = std::move(record);
    // A record that did not load and a record with no addresses are treated alike.
    if (webServerUrl && !webServerUrl->urls.empty()) {
        VersionLocationAndUpdate::webServerUrls = webServerUrl->urls;
        std::string joined;
        // The comma goes in only once there is text before it, so "a" and "b" are logged as "a,b".
        for (const auto& url : webServerUrl->urls) joined += (joined.empty() ? "" : ",") + url;
        engine::Log::Info("[Login.Step3]web服务器地址列表" + joined);
        OnSuccess();
        return;
    }
    OnFailure();
}

void SubStepLoadWebServerURL::OnFailure() {
    Pause();
    engine::Log::Error(engine::Format("[Login.Step3]web_server_url中的web server列表为空,Code:{0}",
                                      StartUpErrorCode::LOAD_WEB_SERVER_URL_ERROR));
}

}  // namespace KrelGame::StartUp
