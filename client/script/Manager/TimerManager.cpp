/*
 * Runs a repeating pass that calls the timer hook on the targets of the registered entries.
 * Removal only marks an entry and the pass erases it at the end, so a hook may remove entries
 * during the walk.
 */
#include "client/script/Manager/TimerManager.h"

#include <algorithm>

#include "client/script/Framework/Interfaces/ITimerBehaviour.h"

void TimerManager::Start() { StartTimer(1); }

void TimerManager::StartTimer(float value) {
    interval = value;
    // Cancelled first, so a restart replaces the repeating call and does not add a second one.
    CancelInvoke("Run");
    InvokeRepeating("Run", 0, interval, [this] { Run(); });
}

void TimerManager::StopTimer() { CancelInvoke("Run"); }

bool TimerManager::Contains(const std::shared_ptr<TimerInfo>& info) const {
    return std::find(objects.begin(), objects.end(), info) != objects.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && !Contains(info)) objects.push_back(info);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Contains(info)) info->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Contains(info)) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Contains(info)) info->delete_ = false;
}

void TimerManager::Run() {
    if (objects.empty()) return;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The index and the shared copy stay valid when a hook adds an entry and the vector
        // reallocates; the new entry is reached in this same pass.
        auto info = objects[i];
        if (info->delete_ || info->stop) continue;
        // A target that is gone or has no timer hook is skipped rather than trusted.
        if (auto* timer = dynamic_cast<ITimerBehaviour*>(info->target.Get())) timer->TimerUpdate();
        ++info->tick;
    }
    // Going backwards, an erase does not shift the entries still to be checked.
    for (size_t i = objects.size(); i-- > 0;)
        if (objects[i]->delete_) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
}
