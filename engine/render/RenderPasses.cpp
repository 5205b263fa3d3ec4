/*
 * Turns settings into command-buffer work: one pass draws the culled renderers a filter selects,
 * another blits colour into a full-size or reduced target, and a helper keeps a shadow map at the
 * asked size. Both passes record into a pooled buffer, run it through the context and give it
 * back. For a copy, Setup comes first, then Configure makes a temporary destination, Execute fills
 * it and OnCameraCleanup releases it.
 */
#include "engine/render/RenderPasses.h"

#include "engine/content/Shader.h"

namespace engine {

RenderObjectsPass::RenderObjectsPass(std::string profilingName, int event, const std::vector<std::string>& shaderTags,
                                     Queue queue, int layerMask, uint32_t renderingLayerMask)
    : ScriptableRenderPass(std::move(profilingName), event) {
    // Queue::All sorts as opaque work does; only Queue::Transparent asks for the transparent
    // order.
    drawing_ = DrawingSettings(shaderTags, queue == Queue::Transparent ? SortingCriteria::CommonTransparent
                                                                       : SortingCriteria::CommonOpaque);
    filtering_.renderQueueRange = queue == Queue::Opaque        ? RenderQueueRange::opaque()
                                  : queue == Queue::Transparent ? RenderQueueRange::transparent()
                                                                : RenderQueueRange::all();
    filtering_.layerMask = layerMask;
    filtering_.renderingLayerMask = renderingLayerMask;
}

void RenderObjectsPass::SetShaderTags(const std::vector<std::string>& tags) { drawing_.shaderTagIds = ShaderTagIds(tags); }

void RenderObjectsPass::Execute(ScriptableRenderContext& context, RenderingData&) {
    CommandBuffer* cmd = CommandBufferPool::Get(profilingName);
    cmd->BeginSample(profilingName);
    cmd->DrawRenderers(drawing_, filtering_);
    cmd->EndSample(profilingName);
    context.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
}

CopyColorPass::CopyColorPass(int event, std::shared_ptr<Material> samplingMaterial,
                             std::shared_ptr<Material> copyMaterial)
    : ScriptableRenderPass("Copy Color", event), sampling_(std::move(samplingMaterial)), copy_(std::move(copyMaterial)) {}

void CopyColorPass::Setup(RenderTargetIdentifier source, RenderTargetIdentifier destination, Downsampling d) {
    source_ = std::move(source);
    destination_ = std::move(destination);
    downsampling_ = d;
}

// Integer division, then a floor of 1: 1921 x 3 with _4xBox gives 480 x 1 rather than a height of
// 0.
RenderTextureDescriptor CopyColorPass::Describe(RenderTextureDescriptor d, Downsampling ds) {
    if (ds == Downsampling::_2xBilinear) {
        d.width /= 2;
        d.height /= 2;
    } else if (ds == Downsampling::_4xBox || ds == Downsampling::_4xBilinear) {
        d.width /= 4;
        d.height /= 4;
    }
    d.width = d.width < 1 ? 1 : d.width;
    d.height = d.height < 1 ? 1 : d.height;
    d.depthBufferBits = 0;
    d.msaaSamples = 1;
    d.filterMode = ds == Downsampling::None ? FilterMode::Point : FilterMode::Bilinear;
    return d;
}

void CopyColorPass::Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTarget) {
    // Remembered so that clean-up releases just what this pass asked for; a destination of another
    // kind is left to its owner.
    madeTemporary_ = destination_.kind == RenderTargetIdentifier::Kind::Temporary;
    if (madeTemporary_) cmd.GetTemporaryRT(destination_.id, Describe(cameraTarget, downsampling_));
}

void CopyColorPass::Execute(ScriptableRenderContext& context, RenderingData&) {
    CommandBuffer* cmd = CommandBufferPool::Get(profilingName);
    cmd->BeginSample(profilingName);
    switch (downsampling_) {
        case Downsampling::_4xBox:
            // The box mode alone uses the sampling material, which gets its offset through a
            // global set before the blit.
            cmd->SetGlobalFloat("_SampleOffset", 2.0f);
            cmd->Blit(source_, destination_, sampling_, 0);
            break;
        default: cmd->Blit(source_, destination_, copy_, 0); break;
    }
    cmd->EndSample(profilingName);
    context.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
}

void CopyColorPass::OnCameraCleanup(CommandBuffer& cmd) {
    if (madeTemporary_) cmd.ReleaseTemporaryRT(destination_.id);
    madeTemporary_ = false;
}

bool ShadowMapHelper::ReAllocateIfNeeded(std::shared_ptr<RenderTexture>& map, int width, int height,
                                         const std::string& name) {
    // Clamped before comparing, so a request for 0 x 0 matches an existing 1 x 1 map and does not
    // allocate anew on each call.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (map && map->width() == width && map->height() == height) return false;
    RenderTextureDescriptor d(width, height, RenderTextureFormat::Shadowmap, kDepthBits);
    d.filterMode = FilterMode::Bilinear;
    // Replaces the caller's pointer; other holders of the old map keep the old texture alive.
    map = std::make_shared<RenderTexture>(d);
    map->SetName(name);
    return true;
}

}  // namespace engine
