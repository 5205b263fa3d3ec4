#include "engine/ui/RichSubMesh.h"

#include "engine/ui/VertexHelper.h"

namespace engine {

RichSubMesh::RichSubMesh() {
    maskable_ = true;
    SetRaycastTarget(false);
}

void RichSubMesh::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

void RichSubMesh::SetSpriteAsset(std::shared_ptr<RichSpriteAsset> asset) {
    spriteAsset_ = std::move(asset);
    sharedMaterial_ = spriteAsset_ ? spriteAsset_->material : nullptr;
    rendererTexture_ = spriteAsset_ ? spriteAsset_->spriteSheet : nullptr;
}

}  // namespace engine
