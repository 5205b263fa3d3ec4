#pragma once
// The drop watch: calls back at every drop of the game connection, once per
// round; Continue begins the next round. The first drop is answered at once;
// each further drop of a connection that held less than a minute waits longer
// (1, 2, 4, 8, 16, then 30 s, each within 20%), so that a server that drops
// every connection is not asked again in a tight loop.
#include <functional>

#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class ProcessAutoReloginWait : public LoginCoroutineBase {
public:
    engine::Routine Start(std::function<void()> callBack);
    void Continue() { _waiting = false; }
    void OnDisconnect() { _closed = true; }

    // Seconds before the next re-verification after `failures` drops in a row (0: at once); `unit` in 0..1
    // spreads it by up to 20% either way.
    static double BackOffSeconds(int failures, double unit);
    static constexpr double kHeldSeconds = 60.0;

    bool _waiting = false;
    bool _closed = false;
    int _failures = 0;  // drops in a row of connections that held less than kHeldSeconds
};

}  // namespace KrelGame::StartUp
