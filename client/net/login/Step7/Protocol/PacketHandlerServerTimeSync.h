#pragma once
// Id 19: the server clock at login.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerServerTimeSync : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerServerTimeSync();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
