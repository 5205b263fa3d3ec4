#pragma once
// One start-up step: an ordered list of sub-steps run one after another.
// The step starts the first, advances when a sub-step ends, jumps to a
// sub-step by its class and forwards pause, continue and the per-frame call
// to the current one. The index may run past the end; each advance past the
// last sub-step completes the step again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class StartUpStep {
public:
    StartUpStep();
    explicit StartUpStep(std::string name);
    // Retires its sub-steps: nothing they handed out reaches this step again.
    virtual ~StartUpStep();
    StartUpStep(const StartUpStep&) = delete;
    StartUpStep& operator=(const StartUpStep&) = delete;

    StepEndCallBack stepEndCallBack;
    int32_t subStepIndex = 0;
    std::string name;

    virtual std::string ToString() const;
    // Replaces the list; each sub-step's end and jump go to this step.
    virtual void BindSubSteps(std::vector<std::shared_ptr<StartUpSubStep>> subSteps);
    // An empty step starts nothing and never completes.
    virtual void Start();
    virtual void NextSubStep();
    // Throws what the current sub-step's Continue throws.
    virtual void ContinueSubStep();
    virtual void OnUpdate();
    virtual void Pause();
    virtual void UnPause();
    // Every sub-step's forced stop in list order, each to its end.
    virtual engine::Routine OnStop();
    // Makes the first sub-step of exactly that class current and starts it;
    // nothing when none matches.
    virtual void GoStep(std::type_index stepType);
    virtual StartUpSubStep* CurrentSubStep() const;
    virtual void OnComplete();
    virtual void OnDestroy();
    // Leaves for good (stopped or ended and dropped by the registry): every
    // sub-step is retired, so the host's boxes they opened do nothing.
    void Retire();

    StartUpSubStep* GetSubStep(std::type_index stepType) const;
    template <class T>
    T* GetSubStep() const {
        return static_cast<T*>(GetSubStep(std::type_index(typeid(T))));
    }
    template <class T>
    void GoStep() {
        GoStep(std::type_index(typeid(T)));
    }
    const std::vector<std::shared_ptr<StartUpSubStep>>& GetSubSteps() const { return _subSteps; }

    // The exact runtime class, the key of the running-step registry.
    std::type_index Type() const { return std::type_index(typeid(*this)); }

protected:
    // Links a sub-step's end and jump to this step.
    void Attach(StartUpSubStep& subStep);
    bool IndexInside() const { return subStepIndex >= 0 && static_cast<size_t>(subStepIndex) < _subSteps.size(); }

    std::vector<std::shared_ptr<StartUpSubStep>> _subSteps;
};

}  // namespace KrelGame::StartUp
