#include "client/startup/ClientMain.h"

#include "client/startup/Client/Client.h"
#include "engine/scene/Prototype.h"

namespace KrelGame {

void ClientMain() {
    // Object templates in bundles and built-in resources load as live prototypes.
    engine::Prototype::InstallAssetReader();
    // Packaged texts and the server archive follow the built-in configuration's file key.
    Client::InstallContentHooks();
    // The first scene is empty for now; the start-up controller hooks in here.
}

}  // namespace KrelGame
