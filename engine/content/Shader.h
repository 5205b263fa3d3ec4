#pragma once
// A shader record: its name and keywords.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Shader : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Shader;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
