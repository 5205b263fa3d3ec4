#pragma once
// The network layer's millisecond clock and the clock-sync values.
#include <cstdint>

namespace KrelGame::Network {

class NetworkHelper {
public:
    // Whole milliseconds since 1970-01-01 00:00:00 UTC, from the engine clock.
    static uint64_t GetTickCount();

    static void SetHeartBeatInterval(int64_t ms);
    static int64_t GetHeartBeatInterval();
    static void SetHeartHeatDelay(int64_t ms);
    static int64_t GetHeartHeatDelay();
};

}  // namespace KrelGame::Network
