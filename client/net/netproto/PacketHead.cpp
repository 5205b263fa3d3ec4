/*
 * Reads and writes the head byte by byte, so the layout does not depend on the host's byte order
 * or alignment.
 */
#include "client/net/netproto/PacketHead.h"

namespace KrelGame::Network {

namespace {
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// The bytes 34 12 give 0x34 | 0x1200 = 0x1234; p[1] is promoted to int before the shift, so its
// bits are kept.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::vector<uint8_t> PacketHead::ToArray() const {
    std::vector<uint8_t> out(Length);
    WriteTo(out.data());
    return out;
}

void PacketHead::WriteTo(uint8_t* out) const {
    Put16(out, _id);
    Put16(out + 2, _seq);
    Put16(out + 4, _ack);
}

bool PacketHead::ParseFromArray(std::span<const uint8_t> data) {
    if (data.size() < static_cast<size_t>(Length)) return false;
    _id = Get16(data.data());
    _seq = Get16(data.data() + 2);
    _ack = Get16(data.data() + 4);
    return true;
}

}  // namespace KrelGame::Network
