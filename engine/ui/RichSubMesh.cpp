#include "engine/ui/RichSubMesh.h"

namespace engine {

void RichSubMesh::SetSpriteAsset(std::shared_ptr<RichSpriteAsset> asset) {
    spriteAsset_ = std::move(asset);
    sharedMaterial_ = spriteAsset_ ? spriteAsset_->material : nullptr;
    rendererTexture_ = spriteAsset_ ? spriteAsset_->spriteSheet : nullptr;
}

}  // namespace engine
