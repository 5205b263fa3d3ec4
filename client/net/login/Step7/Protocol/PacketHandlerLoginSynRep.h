#pragma once
// Id 28: the SYN reply; the key exchange runs inside it.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLoginSynRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLoginSynRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
