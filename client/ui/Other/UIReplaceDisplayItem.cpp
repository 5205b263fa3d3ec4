/*
 * Turns a count of wanted items into visible ones. Requests add to _waitCount, and showing an item
 * takes one off, moves a record from _cache (or a new instance) to the back of _records and starts
 * its time-out. Hiding moves the record back to _cache. _records therefore stays in show order
 * with the oldest in front, which the replacement step relies on. Update drives both the time-outs
 * and the replacements.
 */
#include "client/ui/Other/UIReplaceDisplayItem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

void RegisterUIReplaceDisplayItem() {
    if (engine::ComponentRegistry::Instance().Find("UIReplaceDisplayItem")) return;
    engine::RegisterComponentFields<UIReplaceDisplayItem>("UIReplaceDisplayItem", [](auto& field, auto& c) {
        field("MaxCount", c.MaxCount);
        field("RemainSeconds", c.RemainSeconds);
        field("MinSeconds", c.MinSeconds);
        field("Prefab", c.Prefab);
    });
}

namespace {
void CallItem(const UIReplaceDisplayItem::ItemCallback& fn, engine::GameObject* item) {
    if (!fn) return;
    // The script's callback fails alone: the queue goes on.
    try {
        fn(item);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}
}  // namespace

void UIReplaceDisplayItem::Awake() { MakeOnTimer(); }

void UIReplaceDisplayItem::MakeOnTimer() {
    if (_onTimer) return;
    // The stored function holds a checked reference, so a time-out that fires after the component
    // is gone does nothing.
    engine::Ref<UIReplaceDisplayItem> self(this);
    _onTimer = [self](engine::Object* item) {
        if (self) self->ForceHide(dynamic_cast<engine::GameObject*>(item));
    };
}

void UIReplaceDisplayItem::AddOne() {
    ++_waitCount;
    // The size is compared as a signed number: with a negative MaxCount no slot is ever free,
    // where an unsigned comparison would see a huge limit.
    if (int64_t(_records.size()) < MaxCount) _ShowNext();
    else _TryReplace();
}

void UIReplaceDisplayItem::ForceHide(engine::GameObject* item) {
    if (!item) return;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (_records[i].ItemGo.Get() != item) continue;
        _Recycle(i);
        _ShowNext();
        // Leaving at once matters: the callbacks run by the two calls above may have changed
        // _records, so the index is stale.
        return;
    }
}

bool UIReplaceDisplayItem::_GetRecord(Record& out) {
    // Items a script destroyed are gone from the cache too.
    while (!_cache.empty()) {
        Record r = std::move(_cache.front());
        _cache.pop_front();
        if (r.ItemGo) {
            out = std::move(r);
            return true;
        }
    }
    if (!Prefab) return false;
    engine::GameObject* go = engine::Instantiate(Prefab.Get(), transform(), false);
    if (!go) return false;
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
    out = Record{};
    out.ItemGo = go;
    return true;
}

void UIReplaceDisplayItem::_ShowNext() {
    if (_waitCount <= 0 || int64_t(_records.size()) >= MaxCount) return;
    Record record;
    // A failure here comes before the count drops, so the request stays waiting.
    if (!_GetRecord(record)) return;
    // A second reference, because the record is moved away before the item is activated.
    engine::Ref<engine::GameObject> item = record.ItemGo;
    record.StartTime = engine::Time::time();
    MakeOnTimer();  // a script may ask before the object first woke
    // The time-out is in the record before any callback can hide the item.
    record.Timer = _timerMgr.Wait(RemainSeconds, item.Get(), _onTimer);
    _records.push_back(std::move(record));
    // A reused item would otherwise keep its old place among its siblings.
    item->transform()->SetAsLastSibling();
    item->SetActive(true);
    // Counted off before the callback, so a script that calls AddOne from OnShowNext sees settled
    // numbers.
    --_waitCount;
    CallItem(OnShowNext, item.Get());
}

void UIReplaceDisplayItem::_Recycle(size_t index) {
    if (index >= _records.size()) return;
    Record record = std::move(_records[index]);
    _records.erase(_records.begin() + std::ptrdiff_t(index));
    engine::Ref<engine::GameObject> item = record.ItemGo;
    if (item) item->SetActive(false);
    // Stopped, the manager drops it at its next pass: no late time-out.
    if (record.Timer) record.Timer->Stop();
    record.Timer = nullptr;
    _cache.push_back(std::move(record));
    // Last, when the record has already left _records and is in _cache: OnHide may ask for another
    // item.
    if (item) CallItem(OnHide, item.Get());
}

void UIReplaceDisplayItem::_TryReplace() {
    while (_waitCount > 0 && !_records.empty()) {
        // With MaxCount 3 and MinSeconds 0.5, a fourth request made 0.3 s after the first item
        // appeared returns here; the first Update at 0.5 s or later swaps that item out. A fresh
        // item starts at the current time, so a positive MinSeconds ends the loop once it reaches
        // the front.
        if (engine::Time::time() - _records.front().StartTime < MinSeconds) return;
        _Recycle(0);
        _ShowNext();
    }
}

void UIReplaceDisplayItem::Update() {
    // Time-outs go first, so an expired item gives up its slot before the oldest remaining one is
    // judged.
    _timerMgr.OnUpdate(engine::Time::deltaTime());
    _TryReplace();
}
