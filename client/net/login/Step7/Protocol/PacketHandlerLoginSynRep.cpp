/*
 * Passes the handshake's SYN reply to Login in two steps, first the key exchange values and then
 * the server version. No ReplyGate check is made here, so each body that decodes reaches Login.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerLoginSynRep.h"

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

PacketHandlerLoginSynRep::PacketHandlerLoginSynRep() : PacketHandler(Packet::LOGIN_SYN_REP) {}

void PacketHandlerLoginSynRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginSynRep>(body);
    if (!rep) return;
    // Nothing comes back from this call to branch on, which is why the version report below runs
    // whatever the exchange's outcome.
    Login::OnLoginSynRep(rep->syn(), rep->task_id(), rep->public_key());
    // Also after a failed exchange: the host learns the server's version.
    Login::OnServerVersionConfirm(rep->version());
}

}  // namespace KrelGame::StartUp::Login
