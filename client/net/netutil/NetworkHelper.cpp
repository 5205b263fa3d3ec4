/*
 * Reads the engine clock as unsigned milliseconds and holds two heartbeat values in atomics, so
 * different threads can read and set them.
 */
#include "client/net/netutil/NetworkHelper.h"

#include <atomic>

#include "engine/core/Clock.h"

namespace KrelGame::Network {

namespace {
std::atomic<int64_t> g_heartBeatInterval{10000};
std::atomic<int64_t> g_heartHeatDelay{0};
}  // namespace

uint64_t NetworkHelper::GetTickCount() {
    int64_t ms = engine::Clock::Current().UtcMillis();
    // A time before 1970 becomes 0; a plain cast would wrap it to a huge tick count.
    return ms < 0 ? 0 : uint64_t(ms);
}

void NetworkHelper::SetHeartBeatInterval(int64_t ms) { g_heartBeatInterval.store(ms); }
int64_t NetworkHelper::GetHeartBeatInterval() { return g_heartBeatInterval.load(); }
void NetworkHelper::SetHeartHeatDelay(int64_t ms) { g_heartHeatDelay.store(ms); }
int64_t NetworkHelper::GetHeartHeatDelay() { return g_heartHeatDelay.load(); }

}  // namespace KrelGame::Network
