/*
 * Creates, tracks and releases the dolls of a scene object, and runs script functions on timers.
 * Dolls sit in a table under a suffixed node name; one removed before its actor exists moves to a
 * waiting list, and Update releases it once the actor appears. Timers reach their script function
 * through a shared slot owned by this object, so emptying the slots cuts the scripts off even if a
 * timer is still held elsewhere. ReleaseAll ends the timers and the tabled dolls, while OnDestroy
 * also empties the waiting list.
 */
#include "client/scene/MapScene/SceneDollBase.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaStack.h"

namespace {
const std::string kDollSuffix = "_doll";
}

DollControl* SceneDollBase::AddModelDollAsync(const std::string& sModelName, int32_t iModelScale,
                                              const std::string& sNodeName, engine::Transform* root,
                                              DollTypeEnum eDollType, bool bIsAddNav, bool bIsUIShow,
                                              engine::Vector3 vPos, bool bIsAddCollider,
                                              DollControl::Callback callback) {
    // The node name "Pet" gives the key "Pet_doll", which is also the name passed on for the new
    // doll.
    const std::string key = sNodeName + kDollSuffix;
    auto it = m_DollCtrlDic.find(key);
    if (it != m_DollCtrlDic.end()) {
        // A living doll under this key is returned unchanged: the other arguments are not applied
        // and the callback is not called.
        if (DollControl* d = it->second.Get()) return d;
        // Its holder went with its parent: the key is free again.
        m_DollCtrlDic.erase(it);
    }
    const engine::Vector3 rot = root ? root->localEulerAngles() : engine::Vector3(0, 0, 0);
    DollControl* doll = DollControl::CreateDollAsync(sModelName, iModelScale, key, root, eDollType, bIsAddNav,
                                                     bIsUIShow, bIsAddCollider, vPos, rot, std::move(callback), false,
                                                     500, 500);
    // The completion may have run inside the call and released the doll.
    if (doll && !doll->IsDestroyed()) m_DollCtrlDic[key] = doll;
    // Null tells the caller that no doll was made or that it is already gone; in both cases
    // nothing was put in the table.
    return doll && !doll->IsDestroyed() ? doll : nullptr;
}

// Takes the full key with its suffix, and returns null both for an unknown key and for a doll that
// has since been destroyed.
DollControl* SceneDollBase::FindDoll(const std::string& key) const {
    auto it = m_DollCtrlDic.find(key);
    return it == m_DollCtrlDic.end() ? nullptr : it->second.Get();
}

void SceneDollBase::RemoveModelDoll(const std::string& sModelName, bool isAddDoll, bool isRelease) {
    // The table is keyed by node name, so that is what sModelName must hold for a doll made by
    // AddModelDollAsync. With isAddDoll, "Pet" becomes "Pet_doll"; without it the name is taken as
    // the complete key.
    const std::string key = isAddDoll ? sModelName + kDollSuffix : sModelName;
    auto it = m_DollCtrlDic.find(key);
    if (it == m_DollCtrlDic.end()) return;
    engine::Ref<DollControl> doll = it->second;
    m_DollCtrlDic.erase(it);
    DollControl* d = doll.Get();
    if (!d) return;
    // A doll with no actor yet goes to the waiting list whatever isRelease says. One that has its
    // actor is released on request, or else merely leaves the table and lives on.
    if (!d->m_ActorCtrl.Get()) m_DollCtrlRemoveList.push_back(doll);
    else if (isRelease) d->Release();
}

void SceneDollBase::ClearAllModeDoll() {
    // Released from a copy: a release may reach back into the table.
    auto dolls = std::move(m_DollCtrlDic);
    m_DollCtrlDic.clear();
    // A doll added by a release lands in the emptied table, not in this copy, so the loop is not
    // disturbed.
    for (auto& [key, ref] : dolls)
        if (DollControl* d = ref.Get()) d->Release();
}

void SceneDollBase::ReleaseAll() {
    m_kTimerMgr.Clear();
    DropLuaSlots();
    ClearAllModeDoll();
}

GameBase::TimerMgr::TimerPtr SceneDollBase::AddLuaTimer(const char* what, float trigger, float hold, float interval,
                                                        engine::lua::LuaFunction fn) {
    // hold is not tested because the callers here pass the constants 0 or -1.
    if (!std::isfinite(trigger) || !std::isfinite(interval)) {
        engine::Log::Error(std::string("[SceneDollBase]") + what + ": the time is not a finite number");
        return nullptr;
    }
    auto slot = std::make_shared<LuaSlot>();
    slot->fn = std::move(fn);
    // Ended or cleared slots are dropped here, so the list stays as long as the live timers.
    std::erase_if(luaSlots_, [](const std::shared_ptr<LuaSlot>& s) { return !s->fn.IsAlive(); });
    luaSlots_.push_back(slot);
    // The timer's closures hold the slot weakly; a strong pointer would keep the script function
    // alive for as long as the timer.
    std::weak_ptr<LuaSlot> weak = slot;
    auto timer = m_kTimerMgr.Wait(trigger, hold, interval, [weak] {
        auto s = weak.lock();
        if (!s || !s->fn.IsAlive()) return;
        // Held for the call: the function may clear the list that holds it.
        engine::lua::LuaFunction fn = s->fn;
        // A script error is logged here, so it does not break out through the timer manager and
        // the rest of Update.
        try {
            fn.Call();
        } catch (const engine::lua::LuaException& e) {
            // The message carries the script's traceback.
            engine::Log::Error(std::string("[SceneDollBase]") + e.what());
        }
    });
    // Frees the script function as soon as the timer ends; the empty slot itself stays until the
    // next timer is added.
    timer->EventEnd += [weak] {
        if (auto s = weak.lock()) s->fn = nullptr;
    };
    return timer;
}

void SceneDollBase::DropLuaSlots() {
    // Emptied before the list is cleared, because a slot locked by a running callback outlives the
    // list and would otherwise keep its function.
    for (auto& s : luaSlots_) s->fn = nullptr;
    luaSlots_.clear();
}

GameBase::TimerMgr::TimerPtr SceneDollBase::SetDelayTimeCallback(float fDelayTime, engine::lua::LuaFunction kFunc) {
    return AddLuaTimer("SetDelayTimeCallback", fDelayTime, 0, -1, std::move(kFunc));
}

GameBase::TimerMgr::TimerPtr SceneDollBase::SetCDTimeCallback(float fCDTime, engine::lua::LuaFunction kFunc) {
    // A time that is not finite is logged under the method's name and yields a null timer, as in
    // the other two setters.
    return AddLuaTimer("SetCDTimeCallback", 0, -1, fCDTime, std::move(kFunc));
}

void SceneDollBase::SetCDTimeCallbackWithDelay(float fDelayTime, float fCDTime, engine::lua::LuaFunction kFunc) {
    // The timer is not handed back, so a script cannot stop this one singly; ReleaseAll ends it
    // with the rest.
    AddLuaTimer("SetCDTimeCallbackWithDelay", fDelayTime, -1, fCDTime, std::move(kFunc));
}

void SceneDollBase::Update() {
    // Runs before the sweep below, so a doll that a timer function puts on the waiting list is
    // looked at in this same frame.
    m_kTimerMgr.OnUpdate(engine::Time::deltaTime());
    // From the last entry to the first; re-read the size after each release.
    for (size_t i = m_DollCtrlRemoveList.size(); i-- > 0;) {
        // A release may shorten the list by more than one entry. If it drops from four to one
        // while i is 3, positions 2 and 1 are skipped and 0 is still visited.
        if (i >= m_DollCtrlRemoveList.size()) continue;
        DollControl* d = m_DollCtrlRemoveList[i].Get();
        if (!d) {
            m_DollCtrlRemoveList.erase(m_DollCtrlRemoveList.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Still without its actor: the entry stays and is tried again next frame.
        if (!d->m_ActorCtrl.Get()) continue;
        // Taken off the list before the release, so code run by the release does not meet this
        // doll there again.
        m_DollCtrlRemoveList.erase(m_DollCtrlRemoveList.begin() + std::ptrdiff_t(i));
        d->Release();
    }
}

void SceneDollBase::OnDestroy() {
    ReleaseAll();
    // Dolls still waiting for their model go too: their loads are cancelled and their holders destroyed.
    auto pending = std::move(m_DollCtrlRemoveList);
    // As with the table, releases run from a moved copy, so they may touch the member list freely.
    m_DollCtrlRemoveList.clear();
    for (auto& ref : pending)
        if (DollControl* d = ref.Get()) d->Release();
}
