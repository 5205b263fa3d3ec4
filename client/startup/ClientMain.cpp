#include "client/startup/ClientMain.h"

#include "client/startup/Client/Client.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Prototype.h"

namespace KrelGame {

void ClientMain() {
    // Object templates in bundles and built-in resources load as live prototypes.
    engine::Prototype::InstallAssetReader();
    // Packaged texts and the server archive follow the built-in configuration's file key.
    Client::InstallContentHooks();
    // The hand-off at the end of start-up, until the start-up controller does
    // it: the root object, its game manager and the manager's second stage,
    // which starts the Lua host one frame later.
    Main::CreateGameManagerObj();
    Tovrel::GameManager* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game);
    if (!gm) {
        engine::Log::Error("[ClientMain]no GameManager, the Lua host is not started");
        return;
    }
    gm->Init();
}

}  // namespace KrelGame
