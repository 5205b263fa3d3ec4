/*
 * Keeps one wait routine for dropped connections, which jumps to the re-verification sub-step when
 * it calls DoRelogin.
 */
#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"

#include "client/net/login/Step7/SubStepGameReverify.h"

namespace KrelGame::StartUp::Login {

void SubStepAutoCheckRelogin::Start() {
    SubStepLoginBase::Start();
    // A repeated Start resumes the existing processor. A second StartCoroutine under the same key
    // would only be refused.
    if (autoReloginProcessor) {
        autoReloginProcessor->Continue();
        return;
    }
    autoReloginProcessor = std::make_shared<ProcessAutoReloginWait>();
    StartCoroutine(kRoutineName, autoReloginProcessor, autoReloginProcessor->Start([this] { DoRelogin(); }));
}

void SubStepAutoCheckRelogin::ForceStop() {
    // Logging is off because a stop without a running watch is normal. The reset makes the next
    // Start build a new processor.
    StopCoroutine(kRoutineName, true);
    autoReloginProcessor.reset();
}

void SubStepAutoCheckRelogin::DoRelogin() { Go<SubStepGameReverify>(); }

}  // namespace KrelGame::StartUp::Login
