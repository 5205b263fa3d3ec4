#pragma once
// Id 1: the ping reply. Its arrival has already fed the heartbeat.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::Network {

class PacketHandlerClientPingRep : public PacketHandler {
public:
    PacketHandlerClientPingRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::Network
