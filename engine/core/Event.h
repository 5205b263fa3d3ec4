#pragma once
// A multicast event. Handlers added during a raise are not called by that
// raise; handlers removed during a raise are not called after their removal.
// A handler that throws is logged and the others still run.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

using EventHandle = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler handler) {
        if (!handler) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = ++nextId_;
        entry->fn = std::move(handler);
        entries_.push_back(std::move(entry));
        return entries_.back()->id;
    }

    bool Remove(EventHandle handle) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == handle) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;  // handlers may add or remove while we run
        for (auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        EventHandle id = 0;
        Handler fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    EventHandle nextId_ = 0;
};

}  // namespace engine
