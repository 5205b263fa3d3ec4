#pragma once
// The load both sides of the echo benchmark carry: the same message count
// and the same encoded script-call body.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/netproto/Packet.h"

namespace netbench {

constexpr int kMessages = 100000;
constexpr size_t kPayloadBytes = 200;
constexpr double kTimeoutSeconds = 120.0;
// Repetitions of each side, interleaved (see the client's benchmark).
constexpr int kRepetitions = 5;

inline Packet::ScriptCallNtf ScriptMessage() {
    std::string payload(kPayloadBytes, '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = char('a' + i % 26);
    Packet::ScriptCallNtf msg;
    msg.set_buff(std::move(payload));
    return msg;
}

inline std::vector<uint8_t> EncodedBody() {
    Packet::ScriptCallNtf msg = ScriptMessage();
    std::vector<uint8_t> out(msg.ByteSizeLong());
    msg.SerializeToArray(out.data(), static_cast<int>(out.size()));
    return out;
}

}  // namespace netbench
