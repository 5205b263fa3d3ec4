#pragma once
// The story-dialogue manager: one component on its own persistent object. It
// keeps which stage runs; the flow moves on events fired by the actions.
#include <cstdint>
#include <memory>

#include "client/content/json/ConfigTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class DialogueStage;

class DialogueMgr : public engine::Behaviour {
public:
    enum eEventType : int32_t { ET_DESTROY = 0, ET_GO_NEXT_STEP = 1, ET_CLOSE_STAGE = 2, ET_GO_NEXT_STAGE = 3, ET_NUM = 4 };
    static constexpr const char* kObjectName = "_DialogueMgr";
    static constexpr const char* kTableName = "normal/DialogueBase";

    // Made on first use as the persistent object "_DialogueMgr".
    static DialogueMgr* GetInst();
    static inline engine::Ref<DialogueMgr> m_instance;
    // "normal/DialogueBase", loaded on first use.
    static inline std::unique_ptr<KrelGame::Utilities::ConfigTable> configTable;
    static KrelGame::Utilities::ConfigTable* ConfigTable();

    // 0 does nothing; otherwise the running stage ends and the new one starts.
    void PlayStage(int32_t stageId);
    void OnReset() { EndStep(); }
    void EndStep();
    // Forgets the running stage without ending it.
    void ClearStage() { m_kCurDialogueStage.reset(); }
    // Forgets the table: the next stage reads it again.
    void Clear() { configTable.reset(); }
    int32_t StageId() const;
    int32_t GetCurStepActionCount() const;
    void FireEvent(int32_t condition, int32_t parameter);

    // A stage that exits without a next stage is forgotten when it is the running one.
    void Forget(const DialogueStage* stage);
    DialogueStage* CurrentStage() const { return m_kCurDialogueStage.get(); }

    std::shared_ptr<DialogueStage> m_kCurDialogueStage;
};
