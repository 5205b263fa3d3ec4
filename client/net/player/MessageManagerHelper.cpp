/*
 * Builds and owns the packet handlers that fill the player and guild mirrors, one object per
 * packet type, when the module starts.
 */
#include "client/net/player/MessageManagerHelper.h"

#include "client/net/player/PlayerPacketHandlers.h"

namespace KrelGame::Network {

MessageManagerHelper* MessageManagerHelper::Instance() {
    static MessageManagerHelper instance;
    return &instance;
}

void MessageManagerHelper::OnStart() {
    // A repeated start destroys the earlier handlers before any new one is made, so the list never
    // holds two sets.
    handlers_.clear();
    handlers_.push_back(std::make_unique<PacketHandlerScriptCallNtf>());
    handlers_.push_back(std::make_unique<PacketHandlerPlayerBaseInfoSync>());
    handlers_.push_back(std::make_unique<PacketHandlerPlayerValuesSync>());
    handlers_.push_back(std::make_unique<PacketHandlerPlayerVarsSync>());
    handlers_.push_back(std::make_unique<PacketHandlerGuildBaseInfoSync>());
    handlers_.push_back(std::make_unique<PacketHandlerGuildValuesSync>());
    handlers_.push_back(std::make_unique<PacketHandlerGuildVarsSync>());
}

}  // namespace KrelGame::Network
