#pragma once
// Script time points counted in logic frames (3 fixed steps each). One
// callback, shared by both timers, is told of every point that falls due.
#include <cstdint>
#include <functional>
#include <vector>

#include "client/script/GameModule/GameModule.h"

class ScriptTimer : public GameModule {
public:
    using OnTimeCallback = std::function<void(double timePoint, bool scalable)>;

    // Replaces the shared callback.
    static void RegisterOnTimeCallback(OnTimeCallback callback) { _ontime_callback = std::move(callback); }
    static bool HasOnTimeCallback() { return static_cast<bool>(_ontime_callback); }

    // Adds the point (duplicates collapse) and returns it.
    uint64_t Register(uint64_t time_point);
    // Forgets every point; the counters go on.
    void Reset() { _time_points.clear(); }
    // The report pass for logic frame `now`.
    void OnUpdate(uint64_t now);
    using GameModule::OnUpdate;

    bool scalable() const { return _scalable; }
    const std::vector<uint64_t>& TimePoints() const { return _time_points; }

protected:
    explicit ScriptTimer(bool scalable) : _scalable(scalable) {}

private:
    // Enumeration order is insertion order.
    std::vector<uint64_t> _time_points;
    bool _scalable;
    bool warnedNoCallback_ = false;
    static inline OnTimeCallback _ontime_callback;
};

// Counts logic frames on the unscaled clock.
class NormalScriptTimer : public ScriptTimer {
public:
    static constexpr uint64_t INTERVAL = 3;
    NormalScriptTimer() : ScriptTimer(false) {}
    void OnUnscaledFixedUpdate(uint64_t frame) override;
    int32_t GetLogicFrame() const { return LogicFrame; }

private:
    uint64_t PrevFrame = 0;
    int32_t LogicFrame = 0;
};

// Counts battle logic frames on the time-scaled clock.
class ScalableScriptTimer : public ScriptTimer {
public:
    static constexpr uint64_t INTERVAL = 3;
    ScalableScriptTimer() : ScriptTimer(true) {}
    void OnScaledFixedUpdate(uint64_t frame) override;
    int32_t GetBattleLogicFrame() const { return BattleLogicFrame; }

private:
    uint64_t PrevFrame = 0;
    int32_t BattleLogicFrame = 0;
};
