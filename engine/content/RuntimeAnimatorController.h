#pragma once
// An animator controller record: states, parameters, clips.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class RuntimeAnimatorController : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::RuntimeAnimatorController;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
