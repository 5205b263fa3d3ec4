/*
 * Converts a packet to and from one contiguous byte array, the head first and all remaining bytes
 * as the body.
 */
#include "client/net/netproto/PacketData.h"

#include <cstring>

namespace KrelGame::Network {

std::optional<PacketData> PacketData::FromBytes(std::span<const uint8_t> data) {
    PacketData packet;
    if (!packet._head.ParseFromArray(data)) return std::nullopt;
    // The head parse has ensured at least 6 bytes, so this start is in range; exactly 6 give an
    // empty body.
    packet._body.assign(data.begin() + PacketHead::Length, data.end());
    return packet;
}

std::vector<uint8_t> PacketData::ToArray() const {
    std::vector<uint8_t> out(Length());
    _head.WriteTo(out.data());
    if (!_body.empty()) std::memcpy(out.data() + PacketHead::Length, _body.data(), _body.size());
    return out;
}

}  // namespace KrelGame::Network
