#include "client/startup/Step3/SubStepConnectWebServer.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "engine/core/Application.h"

namespace KrelGame::StartUp {

void SubStepConnectWebServer::OnUpdate() {
    if (IsPause() || forceStopStart || state != SubStepState::Start) return;
    state = SubStepState::Wait;
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
        OnSuccess();
    } else {
        OnFailure();
    }
}

void SubStepConnectWebServer::OnFailure() {
    Pause();
    ShowMessageOk(MessageType::NetworkError, StartUpErrorCode::NETWORK_NOT_REACHABLE, [this] {
        UnPause();
        state = SubStepState::Start;
    });
}

}  // namespace KrelGame::StartUp
