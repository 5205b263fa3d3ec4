/*
 * Loads a stage from its table row and moves it from step to step. Load groups the row's entries
 * into steps, OnEnter starts step 1, and next-step events change the current id until no step
 * matches, which closes the stage. Exits can run Lua that comes back into the stage or the
 * manager, so the state is updated before outside calls and the stage holds itself alive
 * meanwhile.
 */
#include "client/actor/Dialogue/DialogueStage.h"

#include <exception>

#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueStep.h"
#include "client/script/Utility/Util.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

std::shared_ptr<DialogueStage> DialogueStage::Load(int32_t stageId) {
    auto stage = std::make_shared<DialogueStage>();
    std::shared_ptr<DStageInfo> info;
    try {
        KrelGame::Utilities::ConfigTable* table = DialogueMgr::ConfigTable();
        KrelGame::Utilities::ConfigRow* row = table ? table->UseRow(stageId) : nullptr;
        if (row) {
            auto read = std::make_shared<DStageInfo>();
            read->StageID = row->GetInt("id");
            auto entries = row->GetList("step_index");
            // A row without this list is treated like a missing row; an empty list gives a stage
            // with an id but no steps.
            if (entries) {
                for (const auto& cell : *entries)
                    read->DStepInfoObjList.push_back(std::make_shared<DStepInfo>(read->StageID, cell.ToInt32()));
                info = std::move(read);
            }
        }
    } catch (const std::exception& e) {
        // A failure while reading ends like a missing row, dropping what was read so far.
        engine::Log::Exception(e);
        info = nullptr;
    }
    if (!info) {
        engine::Log::Error(engine::Format("LoadDialogueCofig Error, _iIndex : {0}", stageId));
        return stage;
    }
    stage->m_kStageInfo = info;
    for (const auto& stepInfo : info->DStepInfoObjList) {
        // Entries with the same last two digits share a step: 101, 102 and 202 give step 1 one
        // record and step 2 two, in row order.
        auto& step = stage->StepMap[stepInfo->step_id];
        if (!step) step = std::make_shared<DialogueStep>(stage);
        step->m_kDialogueStepInfoList.push_back(stepInfo);
    }
    return stage;
}

std::shared_ptr<DialogueStep> DialogueStage::CurrentStep() const {
    auto it = StepMap.find(m_iCurStep);
    return it == StepMap.end() ? nullptr : it->second;
}

void DialogueStage::OnEnter() {
    // The manager may drop its reference during the calls below, and this one keeps the object
    // alive until the method returns.
    auto keep = shared_from_this();
    // Ids start at 1, so a stage without step 1 closes at once even if it has others.
    m_iCurStep = 1;
    if (auto first = CurrentStep()) {
        m_kCurSetp = first;
        first->OnEnter();
    } else {
        OnExit(0, true);
    }
}

void DialogueStage::OnExit(int32_t nextStage, bool endActions) {
    auto keep = shared_from_this();
    if (auto step = CurrentStep()) step->OnExit(-1, endActions);
    m_iCurStep = 0;
    m_kCurSetp.reset();
    StepMap.clear();
    if (nextStage != 0) {
        // PlayStage first ends the running stage, so if that is this one, OnExit runs again with 0
        // and reaches the code below. The id and map are already cleared, so no step exits twice.
        DialogueMgr::GetInst()->PlayStage(nextStage);
        return;
    }
    // Reads the stored instance instead of GetInst, so closing a stage does not create a manager.
    if (DialogueMgr* mgr = DialogueMgr::m_instance.Get()) mgr->Forget(this);
    Tovrel::Util::CallMethod(DialogueStep::m_sLuaActionBaseName, "OnCloseUICallBack", {});
}

void DialogueStage::DialogueFireEvent(int32_t eventType, int32_t parameter) {
    if (eventType != DialogueMgr::ET_GO_NEXT_STEP) return;
    auto keep = shared_from_this();
    // 0 means the stage has not been entered or has already exited.
    if (m_iCurStep == 0) {
        OnExit(0, true);
        return;
    }
    // 0 asks for the following id and another value names the step: from step 2, 0 leads to 3 and
    // 5 to 5. Gaps are not skipped, so a missing step 3 closes the stage.
    const int32_t target = parameter == 0 ? m_iCurStep + 1 : parameter;
    m_iCurStep = target;
    auto next = CurrentStep();
    if (!next) {
        OnExit(0, true);
        return;
    }
    std::shared_ptr<DialogueStep> previous = std::move(m_kCurSetp);
    // The new step is already current when the old one exits, so an event fired during that exit
    // counts from the new step.
    m_kCurSetp = next;
    if (previous) previous->OnExit(-1, true);
    // The previous step's exit may have moved the stage on.
    if (m_kCurSetp == next && m_iCurStep == target) next->OnEnter();
}
