#include "client/script/Timer/ScriptTimer.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

uint64_t ScriptTimer::Register(uint64_t time_point) {
    if (std::find(_time_points.begin(), _time_points.end(), time_point) == _time_points.end())
        _time_points.push_back(time_point);
    return time_point;
}

void ScriptTimer::OnUpdate(uint64_t now) {
    for (;;) {
        auto due = std::find_if(_time_points.begin(), _time_points.end(), [now](uint64_t p) { return p <= now; });
        if (due == _time_points.end()) return;
        const uint64_t point = *due;
        if (!_ontime_callback) {
            // Keep the points for the first logic frame after a callback arrives.
            if (!warnedNoCallback_) {
                engine::Log::Warning(engine::Format("[ScriptTimer]time point {0} is due but no callback is registered", point));
                warnedNoCallback_ = true;
            }
            return;
        }
        warnedNoCallback_ = false;
        // A copy: the callback may replace itself.
        OnTimeCallback callback = _ontime_callback;
        // Contained: a failing callback is logged and loses its point, and the
        // rest of the walk (and of the game manager's frame) still runs.
        try {
            callback(static_cast<double>(point), _scalable);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
        std::erase(_time_points, point);
    }
}

void NormalScriptTimer::OnUnscaledFixedUpdate(uint64_t frame) {
    if (frame - PrevFrame >= INTERVAL) {
        PrevFrame += INTERVAL;
        ++LogicFrame;
        OnUpdate(static_cast<uint64_t>(LogicFrame));
    }
}

void ScalableScriptTimer::OnScaledFixedUpdate(uint64_t frame) {
    if (frame - PrevFrame >= INTERVAL) {
        PrevFrame += INTERVAL;
        ++BattleLogicFrame;
        OnUpdate(static_cast<uint64_t>(BattleLogicFrame));
    }
}
