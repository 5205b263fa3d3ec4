#pragma once
// A material: shader name and property table.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Material : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Material;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
