#pragma once
// The table of message handlers by id; one handler per id, the latest wins.
#include <cstdint>
#include <span>
#include <unordered_map>

namespace KrelGame::Network {

class PacketHandler;

class PacketHandlerFactory {
public:
    static void Register(PacketHandler* handler);
    // Dispatches one body; false (and logged) when no handler has the id.
    static bool Process(uint16_t id, std::span<const uint8_t> body);
    static PacketHandler* Find(uint16_t id);

private:
    friend class PacketHandler;
    // Called by a handler's destructor so that the table never holds a dead one.
    static void Withdraw(PacketHandler* handler);
    static std::unordered_map<uint16_t, PacketHandler*>& handlers_();
};

}  // namespace KrelGame::Network
