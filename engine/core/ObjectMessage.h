#pragma once
// Messages to a named scene object, the way the platform side talks to the
// game: a method name and one text, delivered on the main thread at the start
// of a later frame (after the main-thread queue), to every enabled component
// that receives messages on the object registered under that name, or, for a
// name nobody registered, on the first active object of that name. A message
// whose object is missing is dropped with a warning. Any thread may send.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    virtual void OnMessage(const std::string& method, const std::string& argument) = 0;
};

class ObjectMessage {
public:
    // Delivered in the first frame that begins `frames` frames (at least
    // one) after this call; from another thread, in the next frame.
    static void Send(std::string_view objectName, std::string_view method, std::string_view argument,
                     int frames = 1);
    // Messages to `name` go to this object only, while it lives (a held
    // handle: another object of that name receives nothing).
    static void Register(std::string_view name, Ref<GameObject> object);
    static void Unregister(std::string_view name);
    // Messages not delivered yet.
    static size_t PendingCount();
    // Drops what is pending and every registration.
    static void ResetForTests();
};

}  // namespace engine
