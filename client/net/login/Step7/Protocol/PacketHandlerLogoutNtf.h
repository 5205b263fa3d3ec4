#pragma once
// Id 16: the server logs the player out.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLogoutNtf : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLogoutNtf();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
