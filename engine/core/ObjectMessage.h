#pragma once
// Messages to a named scene object, the way the platform side talks to the
// game: a method name and one text, delivered on the main thread at the start
// of a later frame (after the main-thread queue), to every enabled component
// of the first active object of that name that receives messages. A message
// whose object is missing is dropped with a warning. Any thread may send.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    virtual void OnMessage(const std::string& method, const std::string& argument) = 0;
};

class ObjectMessage {
public:
    // Delivered in the first frame that begins after this call.
    static void Send(std::string_view objectName, std::string_view method, std::string_view argument);
    // Messages not delivered yet.
    static size_t PendingCount();
    // Drops what is pending.
    static void ResetForTests();
};

}  // namespace engine
