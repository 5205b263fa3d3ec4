#pragma once
// A video clip record: length, size, source file.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class VideoClip : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::VideoClip;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
    float length() const { return float(Number("length")); }
};

}  // namespace engine
