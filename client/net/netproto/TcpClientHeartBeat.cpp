#include "client/net/netproto/TcpClientHeartBeat.h"

#include <string>

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

namespace {
const Packet::ClientPing& PingMessage() {
    static const Packet::ClientPing kPacketPing;
    return kPacketPing;
}
uint64_t Now() { return NetworkHelper::GetTickCount(); }
}  // namespace

engine::Routine TcpClientHeartBeat::Run(std::shared_ptr<TcpClientHeartBeat> self) {
    engine::Log::Info("心跳检测开始heartBeatDelayTimeout=:" + std::to_string(heartBeatDelayTimeout));
    self->_running = true;
    self->_status = Status::PING_WAIT;
    self->_last_time_send = self->_last_time_recv = Now();
    Net& net = Net::Instance();
    engine::Ref<Net> netRef(&net);
    engine::EventHandle sub = net.OnDisconnectHandler.Add([weak = std::weak_ptr(self)] {
        if (auto hb = weak.lock()) hb->OnDisconnect();
    });
    while (!self->_closed) {
        uint64_t now = Now();
        if (self->_status == Status::PING_REPLY_WAIT &&
            self->_last_time_wait + heartBeatDelayTimeout + kHeartBeatReplyTimeout < now) {
            co_await net.Disconnect();
            break;
        }
        if (self->_status == Status::PING_WAIT && self->_last_time_recv + kHeartBeatInterval < now) {
            self->SendPing();
            self->_status = Status::PING_REPLY_WAIT;
            self->_last_time_wait = now;
        }
        if (self->_last_time_send + heartBeatDelayTimeout + kHeartBeatInterval < now) {
            self->SendPing();
            self->_status = Status::PING_REPLY_WAIT;
            self->_last_time_wait = now;
        }
        co_await engine::NextFrame{};
    }
    if (netRef) netRef->OnDisconnectHandler.Remove(sub);
    self->_running = false;
    engine::Log::Info("心跳检测结束");
}

void TcpClientHeartBeat::OnRecvPacket() {
    _last_time_recv = Now();
    _status = Status::PING_WAIT;
}

void TcpClientHeartBeat::OnSendPacket() { _last_time_send = Now(); }

void TcpClientHeartBeat::SendPing() { Net::Instance().Send(Packet::CLIENT_PING, PingMessage(), false); }

uint64_t TcpClientHeartBeat::GetHeartBeatDelay() const { return Now() - _last_time_recv; }

void TcpClientHeartBeat::SetHeartBeatDelayTimeout(int seconds) {
    heartBeatDelayTimeout = static_cast<uint64_t>(seconds < 0 ? 0 : seconds) * 1000u;
}

}  // namespace KrelGame::Network
