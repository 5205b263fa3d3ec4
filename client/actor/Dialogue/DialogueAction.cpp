/*
 * Links one dialogue action to its Lua module and to the step that owns it. Start and end go out
 * as calls on the module named by LuaScriptName, and events fired by scripts come back in and are
 * routed to the step. The step is held weakly, so id lookups climb from step to stage and give 0
 * when a link is gone.
 */
#include "client/actor/Dialogue/DialogueAction.h"

#include <exception>

#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueStage.h"
#include "client/actor/Dialogue/DialogueStep.h"
#include "client/script/Utility/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

void DialogueAction::OnStart() {
    Tovrel::Util::CallMethod(LuaScriptName, "OnStartCallBack", {engine::lua::LuaValue(this)});
}

void DialogueAction::OnEnd() {
    // The action's own record comes first, so the ids still reach Lua after the step or stage has
    // gone; without a record the entry is 0.
    const int32_t stage = m_kDialogueStepInfo ? m_kDialogueStepInfo->stage_id : DStageID();
    const int32_t entry = m_kDialogueStepInfo ? m_kDialogueStepInfo->step_index : 0;
    Tovrel::Util::CallMethod(LuaScriptName, "OnEndCallBack", {engine::lua::LuaValue(stage), engine::lua::LuaValue(entry)});
}

void DialogueAction::OnRelease() {
    // Waiting events are dropped before the object goes.
    m_kTimerMgr.Clear();
    if (engine::GameObject* go = gameObject()) engine::Object::Destroy(go);
}

int32_t DialogueAction::DStageID() const {
    std::shared_ptr<DialogueStep> step = m_kStep.lock();
    std::shared_ptr<DialogueStage> stage = step ? step->m_kStage.lock() : nullptr;
    return stage ? stage->StageId() : 0;
}

int32_t DialogueAction::DStepID() const { return m_kDialogueStepInfo ? m_kDialogueStepInfo->step_id : 0; }

int32_t DialogueAction::DoNotOperating() const {
    std::shared_ptr<DialogueStep> step = m_kStep.lock();
    std::shared_ptr<DialogueStage> stage = step ? step->m_kStage.lock() : nullptr;
    return stage ? stage->DoNotOperating() : 0;
}

std::shared_ptr<DStepInfo> DialogueAction::GetStepInfo() const {
    if (!m_kDialogueStepInfo) engine::Log::Error("[Dialogue]no step info on " + (gameObject() ? gameObject()->name() : std::string()));
    return m_kDialogueStepInfo;
}

void DialogueAction::DialogueFireEvent(int32_t eventType, int32_t parameter) {
    std::shared_ptr<DialogueStep> step = m_kStep.lock();
    if (!step) return;
    // Removal ends in OnRelease, which destroys this object, so nothing here touches a member
    // afterwards.
    if (eventType == DialogueMgr::ET_DESTROY)
        step->OnRemove(this);
    else if (eventType >= DialogueMgr::ET_GO_NEXT_STEP && eventType <= DialogueMgr::ET_GO_NEXT_STAGE)
        step->DialogueFireEvent(eventType, parameter);
}

void DialogueAction::DialogueFireEvent(float delay, int32_t eventType, int32_t parameter) {
    // The action may be destroyed during the wait, so the callback holds a Ref and checks it again
    // when it fires.
    engine::Ref<DialogueAction> self(this);
    m_kTimerMgr.Wait(delay, [self, eventType, parameter] {
        if (DialogueAction* action = self.Get()) action->DialogueFireEvent(eventType, parameter);
    });
}

void DialogueAction::DelayCallLuaFunction(float delay, engine::lua::LuaFunction fn) {
    if (!fn) return;
    // Runs on the tween system, not on m_kTimerMgr, so OnRelease does not cancel it and the
    // function can run after the action is gone; hence it captures just the function.
    engine::Tweens::DelayedCall(delay, [fn = std::move(fn)] {
        try {
            if (fn) fn.Call();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    });
}

void DialogueAction::Update() {
    const float dt = engine::Time::deltaTime();
    OnUpdate(dt);
    m_kTimerMgr.OnUpdate(dt);
}
