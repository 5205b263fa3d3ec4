/*
 * Draws one sprite asset's share of a label's text: OnPopulateMesh looks itself up in the parent
 * label's sub-mesh list, and the label's own text generator supplies the vertices.
 */
#include "engine/ui/RichSubMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

RichSubMesh::RichSubMesh() {
    maskable_ = true;
    SetRaycastTarget(false);
}

void RichSubMesh::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    vh.SetTexture(rendererTexture_.get());
    Transform* parent = transform() ? transform()->parent() : nullptr;
    RichLabel* label = parent ? parent->gameObject()->GetComponent<RichLabel>() : nullptr;
    if (!label) return;
    const auto& subs = label->subMeshes_;
    // The place in the list picks the mesh: the child at index 1 asks for mesh 2, as mesh 0 is the
    // label's own. A child that isn't listed stays empty.
    const auto it = std::find(subs.begin(), subs.end(), this);
    if (it == subs.end()) return;
    // The label's layout places the sprites of this mesh; positions are in the label's space, as ours is.
    label->FillMesh(label->cachedTextGenerator(), vh, 1 + int(it - subs.begin()));
}

void RichSubMesh::SetSpriteAsset(std::shared_ptr<RichSpriteAsset> asset) {
    spriteAsset_ = std::move(asset);
    sharedMaterial_ = spriteAsset_ ? spriteAsset_->material : nullptr;
    rendererTexture_ = spriteAsset_ ? spriteAsset_->spriteSheet : nullptr;
}

}  // namespace engine
