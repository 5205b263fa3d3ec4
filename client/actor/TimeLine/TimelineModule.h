#pragma once
// The game module that steps cut-scene timelines: every second time-scaled step it runs the registered per-frame
// actions (one per enabled timeline), and it keeps the stop actions of commands that must not overlap on one actor.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/script/GameModule/GameModule.h"

class TimelineModule : public GameModule {
public:
    // A registered action; equal when it is the same shared function.
    using Action = std::shared_ptr<const std::function<void()>>;

    struct MutexType {
        static constexpr int32_t Material = 1;
    };

    static inline uint64_t INTERVAL = 2;

    TimelineModule();

    void OnScaledFixedUpdate(uint64_t frame) override;

    // Null actions are ignored; one registered during a tick first runs at the next tick.
    void RegisterUpdate(const Action& action);
    // Outside a tick the first equal entry goes at once; during one, after it.
    void UnRegisterUpdate(const Action& action);

    // Runs and drops the stop action stored for (type, node), then stores `callback` in its place.
    void StartMutexCmt(int32_t nodeInstanceId, int32_t typeName, std::function<void()> callback);
    // Runs and drops the stop action stored for (type, node), if any.
    void StopMutexCmt(int32_t nodeInstanceId, int32_t typeName);

    size_t ActionCount() const { return _actions.size(); }
    bool IsUpdating() const { return _isUpdating; }
    uint64_t PrevFrame = 0;

private:
    void RemoveFirst(const Action& action);

    std::vector<Action> _actions;
    std::vector<Action> _removeList;
    bool _isUpdating = false;
    std::map<int32_t, std::map<int32_t, std::function<void()>>> _mutexEvents;
};
