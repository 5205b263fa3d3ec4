#pragma once
// A mesh record.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Mesh : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Mesh;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
