#pragma once
// A queue of identical short-lived items (toasts) of which at most MaxCount
// show at once, each for RemainSeconds; when all slots are taken the oldest
// gives way once it has shown for MinSeconds. Hidden items are kept for reuse.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class UIReplaceDisplayItem : public engine::Behaviour {
public:
    using ItemCallback = std::function<void(engine::GameObject*)>;

    struct Record {
        engine::Ref<engine::GameObject> ItemGo;
        float StartTime = 0;  // game time when shown
        GameBase::TimerMgr::TimerPtr Timer;
    };

    int32_t MaxCount = 3;
    float RemainSeconds = 2;
    float MinSeconds = 0.5f;
    engine::Ref<engine::GameObject> Prefab;
    ItemCallback OnShowNext;
    ItemCallback OnHide;

    // One more item is wanted.
    void AddOne();
    // Hides that visible item now and shows a waiting one; other objects are ignored.
    void ForceHide(engine::GameObject* item);

    const std::vector<Record>& records() const { return _records; }
    size_t cachedCount() const { return _cache.size(); }
    int32_t waitCount() const { return _waitCount; }

    void Awake() override;
    void Update() override;

private:
    void _ShowNext();
    // A hidden record to reuse, else a new item; none without a template.
    bool _GetRecord(Record& out);
    void _Recycle(size_t index);
    void _TryReplace();
    void MakeOnTimer();

    std::vector<Record> _records;
    std::deque<Record> _cache;
    int32_t _waitCount = 0;
    GameBase::TimerMgr _timerMgr;
    GameBase::Timer::EventHandlerPara::Fn _onTimer;
};

// The template type (idempotent).
void RegisterUIReplaceDisplayItem();
