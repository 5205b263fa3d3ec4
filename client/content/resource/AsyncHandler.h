#pragma once
// Objects that can hold back the unloading of resources: the game manager's
// reset waits until every one of them agrees.
#include <cstdint>
#include <utility>
#include <vector>

namespace KrelGame::Resource {

class IAsyncHandler {
public:
    virtual ~IAsyncHandler() = default;
    // False while the object still needs resources that must stay loaded.
    virtual bool CanUnload() = 0;
};

class AsyncHandler {
public:
    // A key already registered keeps its first handler. Handlers are not
    // owned and must outlive their registration.
    static void Add(int32_t key, IAsyncHandler* handler);
    // Asks in registration order; true when none is registered.
    static bool CanUnload();
    static void Clear();

private:
    static std::vector<std::pair<int32_t, IAsyncHandler*>>& Handlers();
};

}  // namespace KrelGame::Resource
