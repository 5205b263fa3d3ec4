#pragma once
// Id 20: the game server reports the game ready.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerGameReadyNtf : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerGameReadyNtf();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
