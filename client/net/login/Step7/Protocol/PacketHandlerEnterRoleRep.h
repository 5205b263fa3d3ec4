#pragma once
// Id 14: the enter-role reply.
#include "client/net/netproto/PacketHandler.h"

class PacketHandlerEnterRoleRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerEnterRoleRep();
    void OnMessage(std::span<const uint8_t> body) override;
};
