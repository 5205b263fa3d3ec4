#pragma once
// Id 22: the number of players ahead in the queue.
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::StartUp::Login {

class PacketHandlerQueueInfoSync : public KrelGame::Network::PacketHandler {
public:
    PacketHandlerQueueInfoSync();
    void OnMessage(std::span<const uint8_t> body) override;
};

}  // namespace KrelGame::StartUp::Login
