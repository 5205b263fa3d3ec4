/*
 * Seeds the client's server clock from one message, then stores the start and merge times beside
 * it. All values go into ServerTime's static state, and an undecodable body leaves that state as
 * it was.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerServerTimeSync.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/netproto/ServerTime.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::ProtobufSerializer;

PacketHandlerServerTimeSync::PacketHandlerServerTimeSync() : PacketHandler(Packet::SERVERTIME_SYNC) {}

void PacketHandlerServerTimeSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtobufSerializer::Deserialize<Packet::ServerTimeSync>(body);
    if (!sync) return;
    // Init takes doubles, which hold integers exactly up to 2^53, so larger values would be
    // rounded. The two times set next stay integers and are cast to unsigned, so a negative one
    // would become a huge value.
    Network::ServerTime::Init(static_cast<double>(sync->time()), static_cast<double>(sync->local_time()));
    Network::ServerTime::SetStartTime(static_cast<uint64_t>(sync->start_time()));
    Network::ServerTime::SetMergeTime(static_cast<uint64_t>(sync->merge_time()));
}

}  // namespace KrelGame::StartUp::Login
