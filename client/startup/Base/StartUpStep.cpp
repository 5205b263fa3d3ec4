#include "client/startup/Base/StartUpStep.h"

#include <algorithm>

#include "client/startup/Base/StartUpTypeName.h"

namespace KrelGame::StartUp {

StartUpStep::StartUpStep() { _subSteps.reserve(16); }

StartUpStep::StartUpStep(std::string name) : name(std::move(name)) { _subSteps.reserve(16); }

StartUpStep::~StartUpStep() { Retire(); }

void StartUpStep::Retire() {
    for (const auto& subStep : _subSteps) subStep->Retire();
}

std::string StartUpStep::ToString() const { return name.empty() ? TypeShortName(Type()) : name; }

void StartUpStep::BindSubSteps(std::vector<std::shared_ptr<StartUpSubStep>> subSteps) {
    // Sub-steps that leave the list keep no way back to this step.
    for (const auto& old : _subSteps) {
        if (std::find(subSteps.begin(), subSteps.end(), old) == subSteps.end()) old->Retire();
    }
    _subSteps.clear();
    for (auto& subStep : subSteps) {
        if (!subStep) continue;
        Attach(*subStep);
        _subSteps.push_back(std::move(subStep));
    }
}

void StartUpStep::Attach(StartUpSubStep& subStep) {
    subStep.Revive();
    // Virtual calls, so a derived step's overrides are the ones reached.
    subStep.onSubStepEnd = [this] { NextSubStep(); };
    subStep.go = [this](std::type_index type) { GoStep(type); };
}

void StartUpStep::Start() {
    // A step started again after it left the registry.
    for (const auto& subStep : _subSteps) {
        if (subStep->IsRetired()) Attach(*subStep);
    }
    subStepIndex = 0;
    if (!_subSteps.empty()) _subSteps[0]->Start();
}

void StartUpStep::NextSubStep() {
    ++subStepIndex;
    if (IndexInside()) {
        // Held: the sub-step's start may rebind the list under us.
        auto subStep = _subSteps[subStepIndex];
        subStep->Start();
    } else {
        OnComplete();
    }
}

void StartUpStep::ContinueSubStep() {
    if (IndexInside()) _subSteps[subStepIndex]->Continue();
}

void StartUpStep::OnUpdate() {
    if (!IndexInside()) return;
    auto subStep = _subSteps[subStepIndex];
    subStep->OnUpdate();
}

void StartUpStep::Pause() {
    if (IndexInside()) _subSteps[subStepIndex]->Pause();
}

void StartUpStep::UnPause() {
    if (IndexInside()) _subSteps[subStepIndex]->UnPause();
}

engine::Routine StartUpStep::OnStop() {
    const auto subSteps = _subSteps;  // kept alive for the whole stop
    for (const auto& subStep : subSteps) co_await subStep->Stop();
}

void StartUpStep::GoStep(std::type_index stepType) {
    for (size_t i = 0; i < _subSteps.size(); ++i) {
        if (_subSteps[i]->Type() == stepType) {
            subStepIndex = static_cast<int32_t>(i);
            auto subStep = _subSteps[i];
            subStep->Start();
            return;
        }
    }
}

StartUpSubStep* StartUpStep::CurrentSubStep() const { return IndexInside() ? _subSteps[subStepIndex].get() : nullptr; }

void StartUpStep::OnComplete() {
    // A copy: the callback may replace itself (a restart re-registers the step).
    auto callback = stepEndCallBack;
    if (callback) callback();
}

void StartUpStep::OnDestroy() {
    const auto subSteps = _subSteps;
    for (const auto& subStep : subSteps) subStep->OnDestroy();
}

StartUpSubStep* StartUpStep::GetSubStep(std::type_index stepType) const {
    for (const auto& subStep : _subSteps) {
        if (subStep->Type() == stepType) return subStep.get();
    }
    return nullptr;
}

}  // namespace KrelGame::StartUp
