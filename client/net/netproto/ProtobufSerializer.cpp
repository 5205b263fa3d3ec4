#include "client/net/netproto/ProtobufSerializer.h"

#include <climits>
#include <mutex>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "engine/core/Log.h"

namespace KrelGame::Network {

namespace {

// The library reports some failures (bad UTF-8 in a text field) only through
// its own log; keep the last line so that our error line can carry it.
thread_local std::string t_lastLibraryMessage;

void LibraryLogHandler(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
    t_lastLibraryMessage = message;
    if (level >= google::protobuf::LOGLEVEL_FATAL) engine::Log::Error("protobuf: " + message);
}

void InstallLogHandler() {
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(&LibraryLogHandler); });
}

std::string TakeReason(const std::string& fallback) {
    std::string reason = t_lastLibraryMessage.empty() ? fallback : fallback + ": " + t_lastLibraryMessage;
    t_lastLibraryMessage.clear();
    return reason;
}

}  // namespace

std::optional<std::vector<uint8_t>> ProtobufSerializer::Serialize(const google::protobuf::MessageLite& msg) {
    InstallLogHandler();
    t_lastLibraryMessage.clear();
    size_t size = msg.ByteSizeLong();
    if (size > static_cast<size_t>(INT_MAX)) {
        engine::Log::Error("Protobuf serialize error " + msg.GetTypeName() + " is too large to encode");
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    if (size > 0 && !msg.SerializeToArray(out.data(), static_cast<int>(size))) {
        engine::Log::Error("Protobuf serialize error " + TakeReason("cannot encode " + msg.GetTypeName()));
        return std::nullopt;
    }
    t_lastLibraryMessage.clear();
    return out;
}

bool ProtobufSerializer::DeserializeInto(google::protobuf::MessageLite& msg, std::span<const uint8_t> body) {
    InstallLogHandler();
    t_lastLibraryMessage.clear();
    if (body.size() > static_cast<size_t>(INT_MAX)) {
        engine::Log::Error("Protobuf deserialize error body too large for " + msg.GetTypeName());
        return false;
    }
    static const uint8_t kEmpty = 0;
    const void* data = body.empty() ? &kEmpty : body.data();
    if (!msg.ParseFromArray(data, static_cast<int>(body.size()))) {
        engine::Log::Error("Protobuf deserialize error " + TakeReason("cannot decode " + msg.GetTypeName()));
        return false;
    }
    t_lastLibraryMessage.clear();
    return true;
}

}  // namespace KrelGame::Network
