/*
 * Turns protobuf messages into body bytes and back, reporting failure through the return value and
 * the error log. Both directions keep the same order: install the log handler, discard any line
 * left from before, run the library, then use the new line in the error or drop it.
 */
#include "client/net/netproto/ProtobufSerializer.h"

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/lua/LuaPbSchema.h"

namespace KrelGame::Network {

namespace {

// The library reports some failures (bad UTF-8 in a text field) only through
// its log, whose one handler (the engine's) also keeps the thread's last
// line, so that our error line can carry it.
void InstallLogHandler() { engine::lua::pbschema::InstallProtobufLogHandler(); }

std::string TakeReason(const std::string& fallback) {
    std::string line = engine::lua::pbschema::TakeProtobufLogLine();
    return line.empty() ? fallback : fallback + ": " + line;
}

}  // namespace

std::optional<std::vector<uint8_t>> ProtobufSerializer::Serialize(const google::protobuf::MessageLite& msg) {
    InstallLogHandler();
    // Without this, a line left by earlier protobuf work on the thread could be reported as the
    // reason for a failure here.
    engine::lua::pbschema::TakeProtobufLogLine();
    size_t size = msg.ByteSizeLong();
    // The library takes the size as an int, so a larger one would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        engine::Log::Error("Protobuf serialize error " + msg.GetTypeName() + " is too large to encode");
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    // A message that encodes to zero bytes skips the call, as out.data() may then be null; the
    // result is an empty vector, which callers can tell from a failure.
    if (size > 0 && !msg.SerializeToArray(out.data(), static_cast<int>(size))) {
        engine::Log::Error("Protobuf serialize error " + TakeReason("cannot encode " + msg.GetTypeName()));
        return std::nullopt;
    }
    engine::lua::pbschema::TakeProtobufLogLine();
    return out;
}

bool ProtobufSerializer::DeserializeInto(google::protobuf::MessageLite& msg, std::span<const uint8_t> body) {
    InstallLogHandler();
    engine::lua::pbschema::TakeProtobufLogLine();
    if (body.size() > static_cast<size_t>(INT_MAX)) {
        engine::Log::Error("Protobuf deserialize error body too large for " + msg.GetTypeName());
        return false;
    }
    static const uint8_t kEmpty = 0;
    // An empty span may have a null data pointer, so the parser gets a valid address with size 0.
    const void* data = body.empty() ? &kEmpty : body.data();
    if (!msg.ParseFromArray(data, static_cast<int>(body.size()))) {
        engine::Log::Error("Protobuf deserialize error " + TakeReason("cannot decode " + msg.GetTypeName()));
        return false;
    }
    engine::lua::pbschema::TakeProtobufLogLine();
    return true;
}

}  // namespace KrelGame::Network
