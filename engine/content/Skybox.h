#pragma once
// A sky box record: the six faces or the panorama it draws, as stored.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Skybox : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Skybox;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
