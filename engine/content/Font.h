#pragma once
// A font record.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Font : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Font;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
