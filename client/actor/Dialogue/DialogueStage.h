#pragma once
// A running dialogue stage: its steps by id and which one is current.
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>

#include "client/actor/Dialogue/DialogueInfo.h"

class DialogueStep;

class DialogueStage : public std::enable_shared_from_this<DialogueStage> {
public:
    // Loads the stage's row; a missing row leaves it without steps.
    static std::shared_ptr<DialogueStage> Load(int32_t stageId);
    virtual ~DialogueStage() = default;

    virtual void OnEnter();
    virtual void OnExit(int32_t nextStage, bool endActions);
    virtual void DialogueFireEvent(int32_t eventType, int32_t parameter);

    int32_t StageId() const { return m_kStageInfo ? m_kStageInfo->StageID : 0; }
    int32_t DoNotOperating() const { return m_kStageInfo ? m_kStageInfo->DoNotOperating : 0; }
    // The step of the current id; null when there is none.
    std::shared_ptr<DialogueStep> CurrentStep() const;

    std::shared_ptr<DStageInfo> m_kStageInfo;
    int32_t m_iCurStep = 0;
    std::shared_ptr<DialogueStep> m_kCurSetp;
    std::map<int32_t, std::shared_ptr<DialogueStep>> StepMap;

    // An event parameter as a T: the default of T when it holds another type.
    template <class T, class V>
    static T object2T(const V& value) {
        if constexpr (std::is_convertible_v<V, T>)
            return static_cast<T>(value);
        else
            return T{};
    }
};
