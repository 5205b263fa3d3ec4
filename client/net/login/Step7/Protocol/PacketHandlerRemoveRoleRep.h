/*
 * Declares the remove-role handler, which sits in the global namespace, outside
 * KrelGame::StartUp::Login.
 */
#pragma once
// Id 12: the remove-role reply.
#include "client/net/netproto/PacketHandler.h"

class PacketHandlerRemoveRoleRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerRemoveRoleRep();
    void OnMessage(std::span<const uint8_t> body) override;
};
