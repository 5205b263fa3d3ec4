#pragma once
// The replies the login waits for. A reply that answers no request in flight
// (a server that repeats itself, or answers what was never asked) changes no
// state: it is dropped with one log line.
#include <cstdint>

namespace KrelGame::StartUp::Login {

class ReplyGate {
public:
    // A request was sent whose answer is `replyId`.
    static void Expect(uint16_t replyId);
    // True when a reply of this id was awaited (one fewer is now); otherwise logs the drop and answers false.
    static bool Take(uint16_t replyId);
    // Whether a reply of this id is awaited, without taking it.
    static bool Awaited(uint16_t replyId);
    // Forgets every awaited reply (logout, reset).
    static void Clear();
};

}  // namespace KrelGame::StartUp::Login
