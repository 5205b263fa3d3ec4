#pragma once
// A material: shader name and property table.
#include "engine/content/ClassIds.h"
#include <memory>

#include "engine/content/RecordAsset.h"
#include "engine/content/Texture.h"

namespace engine {

class Material : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Material;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
    // The texture the material draws with (set at run time; records do not name one).
    std::shared_ptr<Texture> mainTexture;
};

}  // namespace engine
