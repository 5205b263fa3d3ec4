/*
 * Holds one request's options and destination between SetSnapshotData, which stores them, and
 * Execute, which draws with them when the renderer reaches the pass.
 */
#pragma once
// Copies the camera's picture into the destination, then blurs it there in place.
#include <memory>
#include <string>

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotTypes.h"
#include "engine/content/Material.h"
#include "engine/content/RenderTexture.h"
#include "engine/render/RenderPipeline.h"

namespace RplSnapshot {

class SnapshotRenderPass : public engine::ScriptableRenderPass {
public:
    explicit SnapshotRenderPass(std::shared_ptr<engine::Material> blurMaterial);
    void SetSnapshotData(BlurOptions options, std::shared_ptr<engine::RenderTexture> destination);
    void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

    std::string _profilingSampler = "Snapshot Pass";
    BlurOptions _blurOptions;
    // Not released after Execute, so the texture stays referenced until SetSnapshotData replaces
    // it or the pass is destroyed.
    std::shared_ptr<engine::RenderTexture> _dstRT;
    std::shared_ptr<engine::Material> _blurMaterial;
};

}  // namespace RplSnapshot
