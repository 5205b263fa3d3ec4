/*
 * Forwards each queue update the server pushes to Login::LoginQueue, with no state of its own.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerQueueInfoSync.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::ProtobufSerializer;

PacketHandlerQueueInfoSync::PacketHandlerQueueInfoSync() : PacketHandler(Packet::QUEUEINFO_SYNC) {}

void PacketHandlerQueueInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtobufSerializer::Deserialize<Packet::QueueInfoSync>(body);
    // An undecodable update is dropped, so Login keeps the number it was last given. Updates can
    // repeat, and no ReplyGate limits them.
    if (!sync) return;
    Login::LoginQueue(sync->waitnum());
}

}  // namespace KrelGame::StartUp::Login
