#pragma once
// An animator controller that overrides another's clips.
#include "engine/content/ClassIds.h"
#include "engine/content/RuntimeAnimatorController.h"

namespace engine {

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    static constexpr int kClassId = ClassId::AnimatorOverrideController;
    using RuntimeAnimatorController::RuntimeAnimatorController;
    int classId() const override { return kClassId; }
};

}  // namespace engine
