#pragma once
// An object template (a tree of objects with their components' fields).
#include "engine/content/ClassIds.h"
#include "engine/content/JsonAsset.h"

namespace engine {

class ObjectTemplate : public JsonAsset {
public:
    static constexpr int kClassId = ClassId::GameObject;
    using JsonAsset::JsonAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
