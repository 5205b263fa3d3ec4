#pragma once
// An animation clip record: length, frame rate, events.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class AnimationClip : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::AnimationClip;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
    float length() const { return float(Number("length")); }
};

}  // namespace engine
