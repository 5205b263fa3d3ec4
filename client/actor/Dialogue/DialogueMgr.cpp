/*
 * Keeps the single running stage and the table that stages are loaded from. Playing a stage ends
 * the current one, loads the next and enters it; a stage that closes reports back through Forget.
 * The instance and the table are both made on demand.
 */
#include "client/actor/Dialogue/DialogueMgr.h"

#include <span>

#include "client/actor/Dialogue/DialogueStage.h"
#include "client/actor/Dialogue/DialogueStep.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/MyComponentCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

DialogueMgr* DialogueMgr::GetInst() {
    // A destroyed manager reads as null here, so the next call attaches a new one.
    if (DialogueMgr* inst = m_instance.Get()) return inst;
    m_instance = KrelGame::Resource::MyComponentCtrl::Attach<DialogueMgr>(kObjectName, true, nullptr, true, true);
    return m_instance.Get();
}

KrelGame::Utilities::ConfigTable* DialogueMgr::ConfigTable() {
    if (!configTable) {
        auto bytes = KrelGame::Resource::ResourceModule::LoadMultiVersionConfigBytes(kTableName);
        // Missing or empty bytes leave the table null, so the next call tries the load again.
        if (bytes && !bytes->empty())
            configTable = KrelGame::Utilities::JsonManager::Parse2Table(std::span<const uint8_t>(*bytes));
    }
    return configTable.get();
}

void DialogueMgr::PlayStage(int32_t stageId) {
    if (stageId == 0) return;
    EndStep();
    auto stage = DialogueStage::Load(stageId);
    // Stored before OnEnter because a stage without a first step exits at once and Forget must
    // find it here.
    m_kCurDialogueStage = stage;
    stage->OnEnter();
}

void DialogueMgr::EndStep() {
    // Held here: the stage's exit forgets it.
    if (std::shared_ptr<DialogueStage> stage = m_kCurDialogueStage) stage->OnExit(0, true);
}

void DialogueMgr::Forget(const DialogueStage* stage) {
    // The comparison keeps an old stage that exits late from clearing a newer one.
    if (m_kCurDialogueStage.get() == stage) m_kCurDialogueStage.reset();
}

int32_t DialogueMgr::StageId() const { return m_kCurDialogueStage ? m_kCurDialogueStage->StageId() : 0; }

int32_t DialogueMgr::GetCurStepActionCount() const {
    // -1 means no stage runs; 0 means a stage runs but has no current step or no actions.
    if (!m_kCurDialogueStage) return -1;
    std::shared_ptr<DialogueStep> step = m_kCurDialogueStage->CurrentStep();
    return step ? step->ActionCount() : 0;
}

void DialogueMgr::FireEvent(int32_t condition, int32_t parameter) {
    (void)parameter;
    if (!m_kCurDialogueStage) return;
    if (condition < 1 || condition > 4) engine::Log::Error("[Dialogue]Stage event out of range!");
}
