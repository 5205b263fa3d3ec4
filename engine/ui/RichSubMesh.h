#pragma once
// A child of a rich-text label that draws the inline sprites of one sprite asset: it shares the asset's material
// and carries the texture its canvas renderer draws with. A maskable graphic of the label's canvas; it draws
// nothing until text layout places its sprites, and catches no rays.
#include <memory>

#include "engine/content/Material.h"
#include "engine/content/RichTextAssets.h"
#include "engine/content/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RichSubMesh : public Graphic {
public:
    RichSubMesh();
    RichSpriteAsset* spriteAsset() const { return spriteAsset_.get(); }
    void SetSpriteAsset(std::shared_ptr<RichSpriteAsset> asset);
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial_ = std::move(m); }
    const std::shared_ptr<Texture>& canvasRendererTexture() const { return rendererTexture_; }
    void SetCanvasRendererTexture(std::shared_ptr<Texture> t) { rendererTexture_ = std::move(t); }

    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<RichSpriteAsset> spriteAsset_;
    std::shared_ptr<Material> sharedMaterial_;
    std::shared_ptr<Texture> rendererTexture_;
};

}  // namespace engine
