/*
 * Registers for the ping id and ignores the body, so that ping replies are not logged as
 * unhandled.
 */
#include "client/net/netproto/Protocol/PacketHandlerClientPingRep.h"

#include "client/net/netproto/Packet.h"

namespace KrelGame::Network {

PacketHandlerClientPingRep::PacketHandlerClientPingRep() : PacketHandler(Packet::CLIENT_PING) {}

void PacketHandlerClientPingRep::OnMessage(std::span<const uint8_t>) {}

}  // namespace KrelGame::Network
