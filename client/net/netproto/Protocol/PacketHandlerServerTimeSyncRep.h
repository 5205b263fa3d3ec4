#pragma once
// Id 26: a clock-sync reply, handed to the running clock sync.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::Network {

class PacketHandlerServerTimeSyncRep : public PacketHandler {
public:
    PacketHandlerServerTimeSyncRep();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::Network
