#include "client/content/resource/AsyncHandler.h"

#include <algorithm>

namespace KrelGame::Resource {

std::vector<std::pair<int32_t, IAsyncHandler*>>& AsyncHandler::Handlers() {
    static std::vector<std::pair<int32_t, IAsyncHandler*>> handlers;
    return handlers;
}

void AsyncHandler::Add(int32_t key, IAsyncHandler* handler) {
    if (!handler) return;
    auto& handlers = Handlers();
    if (std::any_of(handlers.begin(), handlers.end(), [key](const auto& h) { return h.first == key; })) return;
    handlers.emplace_back(key, handler);
}

bool AsyncHandler::CanUnload() {
    // A handler may register another while answering: walk by index.
    auto& handlers = Handlers();
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (!handlers[i].second->CanUnload()) return false;
    }
    return true;
}

void AsyncHandler::Clear() { Handlers().clear(); }

}  // namespace KrelGame::Resource
