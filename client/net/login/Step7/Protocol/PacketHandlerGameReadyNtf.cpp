#include "client/net/login/Step7/Protocol/PacketHandlerGameReadyNtf.h"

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

PacketHandlerGameReadyNtf::PacketHandlerGameReadyNtf() : PacketHandler(Packet::GAMEREADY_NTF) {}

void PacketHandlerGameReadyNtf::OnMessage(std::span<const uint8_t> body) {
    auto ntf = ProtobufSerializer::Deserialize<Packet::GameReadyNtf>(body);
    if (!ntf) return;
    Login::LoginReady();
}

}  // namespace KrelGame::StartUp::Login
