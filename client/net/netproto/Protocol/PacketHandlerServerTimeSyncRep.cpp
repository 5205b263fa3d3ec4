/*
 * Decodes a clock-sync reply and passes its three times to the Net singleton; a body that cannot
 * be decoded is dropped here, the serializer having already logged it.
 */
#include "client/net/netproto/Protocol/PacketHandlerServerTimeSyncRep.h"

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"

namespace KrelGame::Network {

PacketHandlerServerTimeSyncRep::PacketHandlerServerTimeSyncRep() : PacketHandler(Packet::SERVERTIME_SYNC_REP) {}

void PacketHandlerServerTimeSyncRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::SyncTimeRep>(body);
    if (!rep) return;
    Net::Instance().OnSyncTime(rep->time(), rep->local_time(), rep->client_time());
}

}  // namespace KrelGame::Network
