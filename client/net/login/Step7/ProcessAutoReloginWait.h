#pragma once
// The drop watch: calls back at every drop of the game connection, once per
// round; Continue begins the next round.
#include <functional>

#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class ProcessAutoReloginWait : public LoginCoroutineBase {
public:
    engine::Routine Start(std::function<void()> callBack);
    void Continue() { _waiting = false; }
    void OnDisconnect() { _closed = true; }

    bool _waiting = false;
    bool _closed = false;
};

}  // namespace KrelGame::StartUp
