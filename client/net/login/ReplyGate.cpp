/*
 * Counts, per reply id, how many answers are still due. Expect adds one, Take uses one up and
 * Clear drops them all; one lock guards the shared map, so calls from several threads do not
 * interleave.
 */
#include "client/net/login/ReplyGate.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

namespace {
std::mutex& Mutex() {
    // Made on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* m = new std::mutex();
    return *m;
}
std::map<uint16_t, int>& Awaiting() {
    static auto* awaiting = new std::map<uint16_t, int>();
    return *awaiting;
}
}  // namespace

void ReplyGate::Expect(uint16_t replyId) {
    std::lock_guard lock(Mutex());
    ++Awaiting()[replyId];
}

bool ReplyGate::Take(uint16_t replyId) {
    {
        std::lock_guard lock(Mutex());
        auto it = Awaiting().find(replyId);
        if (it != Awaiting().end() && it->second > 0) {
            // Spent ids leave the map: after two Expects the count goes 2, 1, erased, and a third
            // Take is refused.
            if (--it->second == 0) Awaiting().erase(it);
            return true;
        }
    }
    // Logged outside the inner block, so the lock is not held while the log writes.
    engine::Log::Warning("[Login]丢弃未请求的回复，消息号：" + std::to_string(replyId));
    return false;
}

bool ReplyGate::Awaited(uint16_t replyId) {
    std::lock_guard lock(Mutex());
    auto it = Awaiting().find(replyId);
    return it != Awaiting().end() && it->second > 0;
}

void ReplyGate::Clear() {
    std::lock_guard lock(Mutex());
    Awaiting().clear();
}

}  // namespace KrelGame::StartUp::Login
