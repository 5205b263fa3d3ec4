/*
 * Runs the base Start before FinishAndPause, both within one Start call.
 */
#include "client/startup/Base/SubStepForEnd.h"

namespace KrelGame::StartUp {

void SubStepForEnd::Start() {
    StartUpSubStep::Start();
    FinishAndPause();
}

}  // namespace KrelGame::StartUp
