#include "client/startup/StartUpController.h"

#include "client/script/Utility/Util.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"

namespace KrelGame::StartUp {

std::string StartUpController::DebugFilePath() const {
    return Tovrel::Util::DataPath() + VersionLocationAndUpdate::GetLocatedGroup() + "/" + debugFileName;
}

void StartUpController::Awake() {
    _instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void StartUpController::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void StartUpController::ResetForTests() {
    if (_instance) engine::DestroyImmediate(_instance->gameObject());
    _instance = nullptr;
    debugFileName = "debug.json";
}

}  // namespace KrelGame::StartUp
