#pragma once
// A scene: its object trees as JSON, loaded by the scene code from a bundle that holds scenes.
#include "engine/content/ClassIds.h"
#include "engine/content/JsonAsset.h"

namespace engine {

class SceneAsset : public JsonAsset {
public:
    static constexpr int kClassId = ClassId::SceneAsset;
    using JsonAsset::JsonAsset;
    int classId() const override { return kClassId; }
};

}  // namespace engine
