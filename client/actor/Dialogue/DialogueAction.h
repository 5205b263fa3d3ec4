#pragma once
// One action of a dialogue step: the object the scripts receive and fire
// events on. What it shows is the Lua module's business.
#include <cstdint>
#include <memory>
#include <string>

#include "client/actor/Dialogue/DialogueInfo.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/lua/LuaValue.h"

class DialogueStep;

class DialogueAction : public engine::Behaviour {
public:
    std::weak_ptr<DialogueStep> m_kStep;
    std::shared_ptr<DStepInfo> m_kDialogueStepInfo;
    std::string LuaScriptName;
    GameBase::TimerMgr m_kTimerMgr;

    virtual void OnStart();
    virtual void OnEnd();
    virtual void OnUpdate(float deltaTime) {}
    // Empties the timer list and destroys the object; no end callback.
    virtual void OnRelease();

    int32_t DStageID() const;
    int32_t DStepID() const;
    int32_t DoNotOperating() const;
    std::shared_ptr<DStepInfo> GetStepInfo() const;

    // ET_DESTROY removes the action from its step; 1 to 3 go to the step; others do nothing.
    void DialogueFireEvent(int32_t eventType, int32_t parameter = 0);
    // The same after `delay` seconds of this action's frames.
    void DialogueFireEvent(float delay, int32_t eventType, int32_t parameter);
    void DelayCallLuaFunction(float delay, engine::lua::LuaFunction fn);

    void Update() override;
};
