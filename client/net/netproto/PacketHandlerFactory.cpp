/*
 * Keeps a process-wide map from message id to a handler it does not own, and passes each body to
 * the handler found there.
 */
#include "client/net/netproto/PacketHandlerFactory.h"

#include <string>

#include "client/net/netproto/PacketHandler.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

std::unordered_map<uint16_t, PacketHandler*>& PacketHandlerFactory::handlers_() {
    // Allocated once and never deleted, so handlers with static storage can still withdraw while
    // the program exits.
    static auto* table = new std::unordered_map<uint16_t, PacketHandler*>();
    return *table;
}

void PacketHandlerFactory::Register(PacketHandler* handler) {
    if (handler) handlers_()[handler->id()] = handler;
}

void PacketHandlerFactory::Withdraw(PacketHandler* handler) {
    auto& table = handlers_();
    auto it = table.find(handler->id());
    // If B has replaced A under the same id, destroying A must leave B's entry in place, hence the
    // pointer comparison.
    if (it != table.end() && it->second == handler) table.erase(it);
}

PacketHandler* PacketHandlerFactory::Find(uint16_t id) {
    auto& table = handlers_();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

bool PacketHandlerFactory::Process(uint16_t id, std::span<const uint8_t> body) {
    PacketHandler* handler = Find(id);
    if (!handler) {
        engine::Log::Info("[消息处理]消息未处理，消息ID = " + std::to_string(id));
        return false;
    }
    handler->OnMessage(body);
    return true;
}

}  // namespace KrelGame::Network
