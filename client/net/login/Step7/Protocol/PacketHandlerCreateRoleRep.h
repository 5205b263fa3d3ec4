#pragma once
// Id 10: the create-role reply.
#include "client/net/netproto/PacketHandler.h"

class PacketHandlerCreateRoleRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerCreateRoleRep();
    void OnMessage(std::span<const uint8_t> body) override;
};
