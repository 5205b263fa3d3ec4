/*
 * Waits for the game connection to drop, then calls back after a pause that grows with the number
 * of quick drops. Each round subscribes to the loss event, sleeps until a drop or a cancel, backs
 * off, calls back and waits for Continue; a cancel ends each of these waits. Drops between
 * withdrawing the subscription and the next round go unseen.
 */
#include "client/net/login/Step7/ProcessAutoReloginWait.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace KrelGame::StartUp {


double ProcessAutoReloginWait::BackOffSeconds(int failures, double unit) {
    if (failures <= 0) return 0;
    static constexpr double kSteps[] = {1, 2, 4, 8, 16, 30};
    // Three failures pick step 4, and a unit of 0.25 makes it 4 * 0.9 = 3.6 s. From six failures
    // on the base stays 30, which gives 24 to 36 s.
    const double base = kSteps[std::min<size_t>(size_t(failures - 1), std::size(kSteps) - 1)];
    return base * (0.8 + 0.4 * std::clamp(unit, 0.0, 1.0));
}

engine::Routine ProcessAutoReloginWait::Start(std::function<void()> callBack) {
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    std::minstd_rand random(std::random_device{}());
    while (!_canceled) {
        _closed = false;
        engine::Log::Info("等待自动重登开始");
        const double armedAt = engine::Time::realtimeSinceStartupAsDouble();
        LossSubscription lossSub([this] { OnDisconnect(); });
        co_await engine::WaitUntil{[this] { return _closed || _canceled; }};
        lossSub.Remove();
        engine::Log::Info("等待自动重登结束");
        if (_canceled) break;
        // Reset before the wait is worked out, so a drop after a long hold is answered at once and
        // counts as the first again.
        if (engine::Time::realtimeSinceStartupAsDouble() - armedAt >= kHeldSeconds) _failures = 0;
        const double wait = BackOffSeconds(_failures, double(random() - random.min()) / double(random.max() - random.min()));
        ++_failures;
        if (wait > 0) {
            engine::Log::Info("自动重登等待" + std::to_string(int(wait * 1000)) + "毫秒");
            const double due = engine::Time::realtimeSinceStartupAsDouble() + wait;
            co_await engine::WaitUntil{
                [this, due] { return _canceled || engine::Time::realtimeSinceStartupAsDouble() >= due; }};
        }
        if (!_canceled) {
            // Set first: the callback may re-arm the watch at once.
            _waiting = true;
            if (callBack) callBack();
        }
        co_await engine::WaitWhile{[this] { return _waiting && !_canceled; }};
    }
}

}  // namespace KrelGame::StartUp
