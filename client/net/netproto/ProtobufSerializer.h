#pragma once
// Encodes and decodes message bodies. Failures are logged and give none.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <google/protobuf/message_lite.h>

namespace KrelGame::Network {

class ProtobufSerializer {
public:
    static std::optional<std::vector<uint8_t>> Serialize(const google::protobuf::MessageLite& msg);

    template <class T>
    static std::unique_ptr<T> Deserialize(std::span<const uint8_t> body) {
        auto msg = std::make_unique<T>();
        if (!DeserializeInto(*msg, body)) return nullptr;
        return msg;
    }
    // Decodes into an existing message (cleared first); false on failure.
    static bool DeserializeInto(google::protobuf::MessageLite& msg, std::span<const uint8_t> body);
};

}  // namespace KrelGame::Network
