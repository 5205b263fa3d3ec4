#pragma once
// Base of the scene controllers that place many display dolls: one table of dolls keyed by node name + "_doll",
// releases deferred until a loading model arrives, and a timer list advanced every frame on scaled time so that
// scripts' delayed and repeating calls end with the scene.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/actor/Model/DollControl.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/math/Vector3.h"

class SceneDollBase : public engine::Behaviour {
public:
    std::map<std::string, engine::Ref<DollControl>> m_DollCtrlDic;
    std::vector<engine::Ref<DollControl>> m_DollCtrlRemoveList;
    GameBase::TimerMgr m_kTimerMgr;

    DollControl* AddModelDollAsync(const std::string& sModelName, int32_t iModelScale, const std::string& sNodeName,
                                   engine::Transform* root, DollTypeEnum eDollType, bool bIsAddNav, bool bIsUIShow,
                                   engine::Vector3 vPos, bool bIsAddCollider, DollControl::Callback callback);
    void RemoveModelDoll(const std::string& sModelName, bool isAddDoll, bool isRelease);
    void ClearAllModeDoll();
    void ReleaseAll();

    // Null (with an error line) when a time is not a finite number.
    GameBase::TimerMgr::TimerPtr SetDelayTimeCallback(float fDelayTime, engine::lua::LuaFunction kFunc);
    GameBase::TimerMgr::TimerPtr SetCDTimeCallback(float fCDTime, engine::lua::LuaFunction kFunc);
    void SetCDTimeCallbackWithDelay(float fDelayTime, float fCDTime, engine::lua::LuaFunction kFunc);

    DollControl* FindDoll(const std::string& key) const;

    void Update() override;
    void OnDestroy() override;

private:
    // A script function held by one timer: dropped when the timer ends, the list is cleared or the scene goes.
    struct LuaSlot {
        engine::lua::LuaFunction fn;
    };
    GameBase::TimerMgr::TimerPtr AddLuaTimer(const char* what, float trigger, float hold, float interval,
                                             engine::lua::LuaFunction fn);
    void DropLuaSlots();

    std::vector<std::shared_ptr<LuaSlot>> luaSlots_;
};
