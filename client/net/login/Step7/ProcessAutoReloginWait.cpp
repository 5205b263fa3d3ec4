#include "client/net/login/Step7/ProcessAutoReloginWait.h"

#include <memory>

#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {


engine::Routine ProcessAutoReloginWait::Start(std::function<void()> callBack) {
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    while (!_canceled) {
        _closed = false;
        engine::Log::Info("等待自动重登开始");
        LossSubscription lossSub([this] { OnDisconnect(); });
        co_await engine::WaitUntil{[this] { return _closed || _canceled; }};
        lossSub.Remove();
        engine::Log::Info("等待自动重登结束");
        if (!_canceled) {
            // Set first: the callback may re-arm the watch at once.
            _waiting = true;
            if (callBack) callBack();
        }
        co_await engine::WaitWhile{[this] { return _waiting && !_canceled; }};
    }
}

}  // namespace KrelGame::StartUp
