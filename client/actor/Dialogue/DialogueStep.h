#pragma once
// One step of a dialogue stage: its actions, made on first entry, one per
// table entry of the step.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/actor/Dialogue/DialogueInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class DialogueAction;
class DialogueStage;

class DialogueStep : public std::enable_shared_from_this<DialogueStep> {
public:
    static constexpr const char* kRootName = "DialogueActionRoot";
    static inline const char* m_sLuaActionBaseName = "GL_DialogueCtrl";
    static inline engine::Ref<engine::GameObject> m_kRoot;

    explicit DialogueStep(std::weak_ptr<DialogueStage> stage) : m_kStage(std::move(stage)) {}
    virtual ~DialogueStep() = default;

    virtual void OnEnter();
    virtual void OnExit(int32_t targetStep, bool endActions) { OnRemoveAll(targetStep, endActions); }
    virtual void DialogueFireEvent(int32_t eventType, int32_t parameter);
    virtual void OnRemove(DialogueAction* action);
    virtual void OnRemoveAll(int32_t targetStep, bool endActions);

    int32_t ActionCount() const { return int32_t(m_kActionList.size()); }
    // "DialogueActionRoot": found, or made and kept across scene loads.
    static engine::GameObject* Root();

    std::weak_ptr<DialogueStage> m_kStage;
    std::vector<engine::Ref<DialogueAction>> m_kActionList;
    std::vector<std::shared_ptr<DStepInfo>> m_kDialogueStepInfoList;

private:
    bool Holds(const DialogueAction* action) const;
    bool Take(const DialogueAction* action);
};
