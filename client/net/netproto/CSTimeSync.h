#pragma once
// Asks the server for its time every period and corrects the server clock
// by half the shortest reply time seen.
#include <cstdint>
#include <memory>

#include "engine/core/Routine.h"

namespace KrelGame::Network {

class CSTimeSync {
public:
    static inline int64_t kHeartBeatInterval = 10000;
    static constexpr uint16_t SERVERTIME_SYNC_REQ = 25;

    static engine::Routine Run(std::shared_ptr<CSTimeSync> self);

    void SendSyncTime();
    void OnSyncTime(int64_t time, int64_t local_time, int64_t client_time);
    void UpdateSyncTime(int64_t time, int64_t local_time, int64_t delta_time);
    void Close() { _is_end = true; }

    int64_t DeltaTime() const { return delta_time; }
    int64_t LastTimeSend() const { return _last_time_send; }
    bool ended() const { return _is_end; }

private:
    int64_t _last_time_send = 0;
    int64_t delta_time = 0;
    bool _is_end = false;
};

}  // namespace KrelGame::Network
