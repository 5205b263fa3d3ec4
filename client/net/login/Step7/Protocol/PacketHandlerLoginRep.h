#pragma once
// Id 4: the account login reply.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLoginRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLoginRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
