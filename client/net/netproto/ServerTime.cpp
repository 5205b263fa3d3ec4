/*
 * Derives server time from a monotonic stopwatch plus stored offsets, so changes to the device's
 * wall clock do not move it.
 */
#include "client/net/netproto/ServerTime.h"

#include "client/net/netproto/Net.h"
#include "engine/core/Clock.h"

namespace KrelGame::Network {

void ServerTime::Init(double utcTime, double localTime) {
    if (!_running) {
        _startNanos = engine::Clock::Current().MonotonicNanos();
        _running = true;
    }
    // Must follow the stopwatch start, because the offsets are measured against the current tick.
    Update(utcTime, localTime);
    Net::Instance().StartTimeSync();
}

void ServerTime::Update(double utcTime, double localTime) {
    double now = static_cast<double>(GetTickCount());
    // At tick 5000, a utcTime of 1000000 gives the offset 995000; 200 ms later GetCurTime returns
    // 5200 + 995000 = 1000200.
    _deltautctime = static_cast<int64_t>(utcTime - now);
    _deltalocaltime = static_cast<int64_t>(localTime - now);
}

int64_t ServerTime::GetTickCount() {
    if (!_running) return 0;
    return (engine::Clock::Current().MonotonicNanos() - _startNanos) / 1000000;
}

uint64_t ServerTime::GetCurTime() { return static_cast<uint64_t>(GetTickCount() + _deltautctime); }

uint64_t ServerTime::GetCurLocalTime() { return static_cast<uint64_t>(GetTickCount() + _deltalocaltime); }

}  // namespace KrelGame::Network
