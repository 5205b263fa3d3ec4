#pragma once

namespace KrelGame::StartUp {

// Success and failure paths of the sub-steps that have both; the sub-steps
// call these themselves.
class IStartUpStepAction {
public:
    virtual ~IStartUpStepAction() = default;
    virtual void OnSuccess() = 0;
    virtual void OnFailure() = 0;
};

}  // namespace KrelGame::StartUp
