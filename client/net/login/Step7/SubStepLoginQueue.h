/*
 * Declares the queue sub-step, with two intervals, the sync one ten times the panel one.
 */
#pragma once
// Sub-step 8: the server's queue.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepLoginQueue : public SubStepLoginBase {
public:
    static constexpr uint64_t kPannelRefreshInterval = 1000;
    static constexpr uint64_t kQueueSyncInterval = 10000;
    // Empty until set, and calling an empty std::function throws std::bad_function_call.
    std::function<void(bool show, int32_t queue)> ShowLoginQueueUI;

    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login
