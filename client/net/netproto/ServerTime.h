#pragma once
// The client's copy of the server clock: a monotonic stopwatch plus the
// server's UTC and local offsets from it, all in milliseconds.
#include <cstdint>

namespace KrelGame::Network {

class ServerTime {
public:
    ServerTime() = delete;

    // Starts the stopwatch (once per run), sets both offsets and restarts the clock sync.
    static void Init(double utcTime, double localTime);
    // Sets both offsets only.
    static void Update(double utcTime, double localTime);

    // Stopwatch milliseconds; 0 before the first Init.
    static int64_t GetTickCount();
    static uint64_t GetCurTime();
    static uint64_t GetCurLocalTime();

    static void SetStartTime(uint64_t t) { _startutctime = t; }
    static uint64_t GetStartTime() { return _startutctime; }
    static void SetMergeTime(uint64_t t) { _mergeutctime = t; }
    static uint64_t GetMergeTime() { return _mergeutctime; }

private:
    static inline int64_t _deltalocaltime = 0;
    static inline int64_t _deltautctime = 0;
    static inline uint64_t _startutctime = 0;
    static inline uint64_t _mergeutctime = 0;
    static inline bool _running = false;
    static inline int64_t _startNanos = 0;
};

}  // namespace KrelGame::Network
