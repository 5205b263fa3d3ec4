#pragma once
// An audio clip record: length, frequency, channels.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class AudioClip : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::AudioClip;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
    float length() const { return float(Number("length")); }
};

}  // namespace engine
