#pragma once
// Id 30: the acknowledge reply, the end of a handshake.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLoginAckRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLoginAckRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
