/*
 * Runs one step of a stage: it creates an action object per record, starts them and advances the
 * stage when the last one is removed. Callbacks into Lua can remove actions or end the step at
 * almost any moment. Loops therefore walk a copy and check the real list, and methods hold a
 * shared pointer to the step while they work.
 */
#include "client/actor/Dialogue/DialogueStep.h"

#include <algorithm>

#include "client/actor/Dialogue/DialogueAction.h"
#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueStage.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

engine::GameObject* DialogueStep::Root() {
    // Looks in the cache, then in the scene by name, and creates the root last. A destroyed root
    // reads as null, so it is found or made again.
    if (engine::GameObject* root = m_kRoot.Get()) return root;
    engine::GameObject* root = engine::GameObject::Find(kRootName);
    if (!root) {
        root = engine::GameObject::Create(kRootName);
        engine::Object::DontDestroyOnLoad(root);
    }
    m_kRoot = root;
    return root;
}

bool DialogueStep::Holds(const DialogueAction* action) const {
    return std::any_of(m_kActionList.begin(), m_kActionList.end(),
                       [action](const engine::Ref<DialogueAction>& r) { return r.Get() == action; });
}

bool DialogueStep::Take(const DialogueAction* action) {
    // Matches by identity. The result tells the caller whether it was the one to take the action
    // out, which guards against handling it twice.
    auto it = std::find_if(m_kActionList.begin(), m_kActionList.end(),
                           [action](const engine::Ref<DialogueAction>& r) { return r.Get() == action; });
    if (it == m_kActionList.end()) return false;
    m_kActionList.erase(it);
    return true;
}

void DialogueStep::OnEnter() {
    auto keep = shared_from_this();
    // Entering again with actions still listed creates no new ones and just starts those present.
    if (m_kActionList.empty()) {
        for (const auto& info : m_kDialogueStepInfoList) {
            const std::string name = m_sLuaActionBaseName;
            engine::GameObject* go = engine::GameObject::Create(name);
            if (!go) {
                engine::Log::Error("[Dialogue]CreateObject or Instantiate null : " + name);
                continue;
            }
            go->transform()->SetParent(Root()->transform(), true);
            auto* action = go->AddComponent<DialogueAction>();
            if (!action) {
                engine::Log::Error("[Dialogue]kCmt == null" + name);
                engine::Object::Destroy(go);
                continue;
            }
            // Step, record and script name are set before any start call, because OnStart needs
            // the script name and Lua may ask for the ids at once. The whole list is also built
            // before the first start.
            action->m_kStep = weak_from_this();
            action->m_kDialogueStepInfo = info;
            action->LuaScriptName = name;
            m_kActionList.emplace_back(action);
        }
    }
    // Over a copy: a start callback may fire events that change the list.
    const auto actions = m_kActionList;
    for (const auto& ref : actions) {
        DialogueAction* action = ref.Get();
        // An earlier callback in this loop may have removed the action, so it must be both alive
        // and still listed.
        if (action && Holds(action)) action->OnStart();
    }
}

void DialogueStep::DialogueFireEvent(int32_t eventType, int32_t parameter) {
    auto keep = shared_from_this();
    // Locked before OnExit, so the stage stays alive for the call that follows even if the exit
    // drops its other owners.
    std::shared_ptr<DialogueStage> stage = m_kStage.lock();
    switch (eventType) {
        case DialogueMgr::ET_GO_NEXT_STEP:
            OnExit(parameter, true);
            break;
        case DialogueMgr::ET_CLOSE_STAGE:
            OnExit(-1, true);
            // The parameter is the id of the stage to play next; 0 closes without a successor.
            if (stage) stage->OnExit(parameter, true);
            break;
        case DialogueMgr::ET_GO_NEXT_STAGE:
            OnExit(0, true);
            if (stage) stage->OnExit(parameter, true);
            break;
        default:
            break;
    }
}

void DialogueStep::OnRemove(DialogueAction* action) {
    auto keep = shared_from_this();
    const bool removed = Take(action);
    if (!removed) engine::Log::Error("[Dialogue]Remove failed!");
    // Released even when it was not in the list, so the object goes in either case.
    if (action) action->OnRelease();
    // A removal that failed must not advance the stage, even if the list is empty; 0 asks for the
    // following step.
    if (removed && m_kActionList.empty())
        if (std::shared_ptr<DialogueStage> stage = m_kStage.lock()) stage->DialogueFireEvent(DialogueMgr::ET_GO_NEXT_STEP, 0);
}

void DialogueStep::OnRemoveAll(int32_t targetStep, bool endActions) {
    if (m_kActionList.empty()) return;
    auto keep = shared_from_this();
    // A negative target just clears the actions. Otherwise the stage moves on first, and the copy
    // below is made afterwards because that move can call back into this step and change the list.
    if (targetStep >= 0)
        if (std::shared_ptr<DialogueStage> stage = m_kStage.lock())
            stage->DialogueFireEvent(DialogueMgr::ET_GO_NEXT_STEP, targetStep);
    // Over a copy, each action taken out before its callback: Lua may remove others meanwhile.
    const auto actions = m_kActionList;
    for (const auto& ref : actions) {
        DialogueAction* action = ref.Get();
        // For a destroyed action the pointer is null and Take drops a dead entry, so such entries
        // leave the list too; the null test has to come after it.
        if (!Take(action)) continue;
        if (!action) continue;
        // OnEnd runs Lua, which may destroy the action, so it is looked up again before release.
        // Without endActions it is released with no end callback.
        engine::Ref<DialogueAction> alive(action);
        if (endActions) action->OnEnd();
        if (DialogueAction* still = alive.Get()) still->OnRelease();
    }
}
