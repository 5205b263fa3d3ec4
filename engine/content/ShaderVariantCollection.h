#pragma once
// A shader variant collection record: the shaders and keyword sets to compile
// ahead of use. Nothing compiles shaders here; holders only keep them loaded.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class ShaderVariantCollection : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::ShaderVariantCollection;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
