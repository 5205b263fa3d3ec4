#pragma once
// The 6-byte head of every game packet: id, seq and ack, little-endian.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KrelGame::Network {

class PacketHead {
public:
    static constexpr int Length = 6;

    PacketHead() = default;
    PacketHead(uint16_t id, uint16_t seq, uint16_t ack) : _id(id), _seq(seq), _ack(ack) {}

    std::vector<uint8_t> ToArray() const;
    // Writes the head into out[0..5]; out must hold at least Length bytes.
    void WriteTo(uint8_t* out) const;
    // Reads the three fields from the first 6 bytes; false (and nothing read)
    // when there are fewer.
    bool ParseFromArray(std::span<const uint8_t> data);

    uint16_t _id = 0;
    uint16_t _seq = 0;
    uint16_t _ack = 0;
};

}  // namespace KrelGame::Network
