#pragma once
// Objects that can hold back the unloading of resources: the game manager's
// reset waits until every one of them agrees.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace KrelGame::Resource {

class IAsyncHandler {
public:
    virtual ~IAsyncHandler() = default;
    // False while the object still needs resources that must stay loaded.
    virtual bool CanUnload() = 0;
};

class AsyncHandler {
public:
    // Handlers are held weakly: one that is gone by the time it would be
    // asked is skipped and dropped, so its key is free again. A key already
    // registered to a live handler keeps its first handler.
    static void Add(int32_t key, const std::shared_ptr<IAsyncHandler>& handler);
    // An engine object (a component) that blocks, held through its handle.
    template <class T>
        requires(std::is_base_of_v<engine::Object, T> && std::is_base_of_v<IAsyncHandler, T>)
    static void Add(int32_t key, T* object) {
        if (!object) return;
        AddEntry(Entry{key, {}, engine::Ref<engine::Object>(static_cast<engine::Object*>(object)),
                       static_cast<IAsyncHandler*>(object)});
    }
    // Asks in registration order; true when none is registered.
    static bool CanUnload();
    static void Clear();
    // Registered handlers still alive.
    static size_t Count();

private:
    struct Entry {
        int32_t key = 0;
        std::weak_ptr<IAsyncHandler> shared;
        engine::Ref<engine::Object> object;
        IAsyncHandler* viaObject = nullptr;
        bool Alive() const { return viaObject ? !object.IsNull() : !shared.expired(); }
    };
    static void AddEntry(Entry entry);
    static void DropDead();
    static std::vector<Entry>& Handlers();
};

}  // namespace KrelGame::Resource
