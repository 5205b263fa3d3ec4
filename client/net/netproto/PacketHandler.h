#pragma once
// Base of every message handler. Constructing one registers it for its id;
// destroying it withdraws it, unless a later handler already replaced it.
#include <cstdint>
#include <span>

namespace KrelGame::Network {

class PacketHandler {
public:
    explicit PacketHandler(uint16_t id);
    virtual ~PacketHandler();
    PacketHandler(const PacketHandler&) = delete;
    PacketHandler& operator=(const PacketHandler&) = delete;

    // The body bytes of one packet (may be empty).
    virtual void OnMessage(std::span<const uint8_t> body) = 0;

    uint16_t id() const { return packetid_; }

protected:
    uint16_t packetid_;
};

}  // namespace KrelGame::Network
