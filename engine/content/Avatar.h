/*
 * Gives a `RecordAsset` the avatar class id (90) and adds no data of its own.
 */
#pragma once
// An avatar record.
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Avatar : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Avatar;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
