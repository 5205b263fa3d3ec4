/*
 * Ties a handler's entry in the factory's table to its lifetime, through the constructor and the
 * destructor.
 */
#include "client/net/netproto/PacketHandler.h"

#include "client/net/netproto/PacketHandlerFactory.h"

namespace KrelGame::Network {

PacketHandler::PacketHandler(uint16_t id) : packetid_(id) { PacketHandlerFactory::Register(this); }

PacketHandler::~PacketHandler() { PacketHandlerFactory::Withdraw(this); }

}  // namespace KrelGame::Network
