/*
 * Keeps one program-wide list of objects that can hold back unloading and asks them in turn until
 * one refuses. Dead entries are pruned when one is added, when they are counted, and after a walk
 * that met one.
 */
#include "client/content/resource/AsyncHandler.h"

#include <algorithm>

namespace KrelGame::Resource {

// Built on first use, so handlers can register during static initialisation.
std::vector<AsyncHandler::Entry>& AsyncHandler::Handlers() {
    static std::vector<Entry> handlers;
    return handlers;
}

void AsyncHandler::DropDead() {
    auto& handlers = Handlers();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [](const Entry& e) { return !e.Alive(); }),
                   handlers.end());
}

void AsyncHandler::AddEntry(Entry entry) {
    // Must precede the key test, or a dead entry would block a new handler with the same key.
    DropDead();
    auto& handlers = Handlers();
    if (std::any_of(handlers.begin(), handlers.end(), [&](const Entry& h) { return h.key == entry.key; })) return;
    handlers.push_back(std::move(entry));
}

void AsyncHandler::Add(int32_t key, const std::shared_ptr<IAsyncHandler>& handler) {
    if (!handler) return;
    AddEntry(Entry{key, handler, {}, nullptr});
}

bool AsyncHandler::CanUnload() {
    // A handler may register another (or drop itself) while answering: walk
    // by index and hold each one for the length of its call.
    auto& handlers = Handlers();
    // Only noted during the walk, since erasing there would shift the indexes.
    bool sawDead = false;
    bool result = true;
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i].viaObject) {
            if (handlers[i].object.IsNull()) {
                sawDead = true;
                continue;
            }
            if (!handlers[i].viaObject->CanUnload()) {
                // One refusal settles the answer, so later handlers are not asked.
                result = false;
                break;
            }
        } else {
            std::shared_ptr<IAsyncHandler> h = handlers[i].shared.lock();
            if (!h) {
                sawDead = true;
                continue;
            }
            if (!h->CanUnload()) {
                result = false;
                break;
            }
        }
    }
    if (sawDead) DropDead();
    return result;
}

void AsyncHandler::Clear() { Handlers().clear(); }

size_t AsyncHandler::Count() {
    DropDead();
    return Handlers().size();
}

}  // namespace KrelGame::Resource
