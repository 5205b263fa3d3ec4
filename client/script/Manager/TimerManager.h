#pragma once
// A repeating call over a timer list. Nothing in the client fills the list.
#include <memory>
#include <vector>

#include "client/script/Framework/Core/Manager.h"
#include "client/script/Manager/TimerInfo.h"

class TimerManager : public Manager {
public:
    void Start() override;

    float Interval() const { return interval; }
    void SetInterval(float value) { interval = value; }

    // Runs Run every `value` seconds, the first time at once.
    void StartTimer(float value);
    void StopTimer();
    void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void Run();

    const std::vector<std::shared_ptr<TimerInfo>>& Objects() const { return objects; }

private:
    bool Contains(const std::shared_ptr<TimerInfo>& info) const;
    float interval = 0;
    std::vector<std::shared_ptr<TimerInfo>> objects;
};
