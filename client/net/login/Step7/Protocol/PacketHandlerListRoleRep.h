#pragma once
// Id 8: the role list of the zone.
#include "client/net/netproto/PacketHandler.h"

class PacketHandlerListRoleRep : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerListRoleRep();
    void OnMessage(std::span<const uint8_t> body) override;

private:
    // A refused list: a box whose OK goes back to the zone selection.
    static void ShowRefusal(int32_t code);
};
