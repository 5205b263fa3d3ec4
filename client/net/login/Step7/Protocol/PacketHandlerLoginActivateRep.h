/*
 * Declares the handler that binds itself to the activation reply's id and reports the outcome to
 * Login.
 */
#pragma once
// Id 18: the activation reply.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerLoginActivateRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerLoginActivateRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
