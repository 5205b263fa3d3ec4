#include "client/actor/TimeLine/TimelineModule.h"

#include <algorithm>
#include <exception>

#include "client/actor/TimeLine/TimeLineComponents.h"
#include "engine/core/Log.h"

TimelineModule::TimelineModule() {
    // Timeline templates may be loaded from here on.
    RegisterTimeLineComponents();
    _actions.reserve(64);
    _removeList.reserve(8);
}

void TimelineModule::OnScaledFixedUpdate(uint64_t frame) {
    if (frame - PrevFrame < INTERVAL) return;
    // Exactly one interval per tick, whatever the step count says.
    PrevFrame += 2;
    struct Updating {
        bool& flag;
        ~Updating() { flag = false; }
    } updating{_isUpdating};
    _isUpdating = true;
    // Actions registered meanwhile wait for the next tick; removals are deferred, so the first n stay put.
    const size_t n = _actions.size();
    for (size_t i = 0; i < n; ++i) {
        const std::function<void()>* fn = _actions[i].get();
        // One failing timeline must not hold up the others.
        try {
            (*fn)();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
    }
    _isUpdating = false;
    while (!_removeList.empty()) {
        Action action = std::move(_removeList.back());
        _removeList.pop_back();
        RemoveFirst(action);
    }
}

void TimelineModule::RegisterUpdate(const Action& action) {
    if (!action || !*action) return;
    _actions.push_back(action);
}

void TimelineModule::UnRegisterUpdate(const Action& action) {
    if (!action) return;
    if (_isUpdating)
        _removeList.push_back(action);
    else
        RemoveFirst(action);
}

void TimelineModule::RemoveFirst(const Action& action) {
    auto it = std::find(_actions.begin(), _actions.end(), action);
    if (it != _actions.end()) _actions.erase(it);
}

void TimelineModule::StartMutexCmt(int32_t nodeInstanceId, int32_t typeName, std::function<void()> callback) {
    std::map<int32_t, std::function<void()>>& table = _mutexEvents[typeName];
    auto it = table.find(nodeInstanceId);
    if (it != table.end()) {
        std::function<void()> previous = std::move(it->second);
        table.erase(it);
        if (previous) previous();
    }
    // The earlier action may have started or stopped others: look the table up again.
    _mutexEvents[typeName][nodeInstanceId] = std::move(callback);
}

void TimelineModule::StopMutexCmt(int32_t nodeInstanceId, int32_t typeName) {
    auto type = _mutexEvents.find(typeName);
    if (type == _mutexEvents.end()) return;
    auto it = type->second.find(nodeInstanceId);
    if (it == type->second.end()) return;
    std::function<void()> action = std::move(it->second);
    type->second.erase(it);
    if (type->second.empty()) _mutexEvents.erase(type);
    if (action) action();
}
