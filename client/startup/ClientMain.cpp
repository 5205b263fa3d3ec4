#include "client/startup/ClientMain.h"

namespace KrelGame {

// The first scene is empty for now; the start-up controller hooks in here.
void ClientMain() {}

}  // namespace KrelGame
