#pragma once
// An audio mixer record: groups and snapshots.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class AudioMixer : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::AudioMixer;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
