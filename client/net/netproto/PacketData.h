#pragma once
// One game packet: head and encoded body, as one WebSocket binary message.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/net/netproto/PacketHead.h"

namespace KrelGame::Network {

class PacketData {
public:
    PacketData() = default;
    PacketData(const PacketHead& head, std::vector<uint8_t> body) : _head(head), _body(std::move(body)) {}

    // Parses received bytes; none when they are shorter than a head.
    static std::optional<PacketData> FromBytes(std::span<const uint8_t> data);

    size_t Length() const { return _body.size() + PacketHead::Length; }
    // Head then body in one array.
    std::vector<uint8_t> ToArray() const;

    PacketHead _head;
    std::vector<uint8_t> _body;
};

}  // namespace KrelGame::Network
