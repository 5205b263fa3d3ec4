/*
 * Gives a `RecordAsset` the avatar mask class id (319) and adds no data of its own.
 */
#pragma once
// An avatar mask record.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class AvatarMask : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::AvatarMask;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
