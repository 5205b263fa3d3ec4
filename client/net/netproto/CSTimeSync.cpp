/*
 * Sends the client's tick count to the server at intervals and corrects ServerTime from the
 * replies. Run loops once a frame until Close is called, while OnSyncTime takes each reply and
 * uses it only if its round trip is the best so far. The send time is shared between the two, for
 * pacing and for the reported delay.
 */
#include "client/net/netproto/CSTimeSync.h"

#include <string>

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ServerTime.h"
#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

namespace {
// One request object for every send; only client_time changes.
Packet::SyncTimeReq& SyncMessage() {
    static Packet::SyncTimeReq kPacketSyncTime;
    return kPacketSyncTime;
}
}  // namespace

engine::Routine CSTimeSync::Run(std::shared_ptr<CSTimeSync> self) {
    engine::Log::Info("开启时间同步");
    while (true) {
        if (self->_is_end) {
            engine::Log::Info("时间同步断开");
            co_return;
        }
        // Read again each frame, so a changed interval takes effect without a restart.
        kHeartBeatInterval = NetworkHelper::GetHeartBeatInterval();
        if (self->_last_time_send + kHeartBeatInterval < ServerTime::GetTickCount()) {
            self->SendSyncTime();
            self->_last_time_send = ServerTime::GetTickCount();
        }
        co_await engine::NextFrame{};
    }
}

void CSTimeSync::SendSyncTime() {
    auto& msg = SyncMessage();
    msg.set_client_time(ServerTime::GetTickCount());
    Net::Instance().Send(SERVERTIME_SYNC_REQ, msg, false);
}

void CSTimeSync::OnSyncTime(int64_t time, int64_t local_time, int64_t client_time) {
    int64_t now = ServerTime::GetTickCount();
    int64_t reply = now - client_time;
    if (reply < 0) reply = 0;
    // A delta_time below 1 means no usable sample yet. Replies of 80, 120 and 60 correct the clock
    // with 80, skip 120, then correct it with 60.
    if (delta_time < 1 || reply < delta_time) {
        delta_time = reply;
        UpdateSyncTime(time, local_time, delta_time);
    }
    NetworkHelper::SetHeartHeatDelay(now - _last_time_send);
}

void CSTimeSync::UpdateSyncTime(int64_t time, int64_t local_time, int64_t d) {
    // Half the round trip stands for the way back: with d = 80, both times move forward by 40.
    int64_t half = d / 2;
    ServerTime::Update(static_cast<double>(time + half), static_cast<double>(local_time + half));
    engine::Log::Info("[同步服务器时间]修正时间 delta_time:" + std::to_string(d) + ", time:" +
                      std::to_string(time + half) + ", delta_time:" + std::to_string(d));
}

}  // namespace KrelGame::Network
