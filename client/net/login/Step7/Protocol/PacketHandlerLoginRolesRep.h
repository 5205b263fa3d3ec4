#pragma once
// Id 24: the zones in which the account has roles.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLoginRolesRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLoginRolesRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
