/*
 * Records the camera copy followed by the blur rounds, with the destination as both source and
 * result of the blur and one temporary texture between the two directions. SetSnapshotData must
 * supply the destination before Execute runs. Execute alternates between recording commands and
 * submitting them, because the blur distance sits on the material and not in the commands.
 */
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotRenderPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/scene/Rendering/Utilities/CustomBlitter.h"
#include "engine/content/ShaderProperties.h"
#include "engine/render/CommandBuffer.h"

namespace RplSnapshot {

namespace {
int DownSampleValueId() {
    static const int id = engine::ShaderProperties::PropertyToID("_DownSampleValue");
    return id;
}
int TempId() {
    static const int id = engine::ShaderProperties::PropertyToID("_SnapshotBlurTemp");
    return id;
}
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
}  // namespace

SnapshotRenderPass::SnapshotRenderPass(std::shared_ptr<engine::Material> blurMaterial)
    : engine::ScriptableRenderPass("Snapshot Pass", engine::RenderPassEvent::AfterRenderingPostProcessing),
      _blurMaterial(std::move(blurMaterial)) {}

void SnapshotRenderPass::SetSnapshotData(BlurOptions options, std::shared_ptr<engine::RenderTexture> destination) {
    _blurOptions = options;
    _dstRT = std::move(destination);
}

void SnapshotRenderPass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) {
    if (data.cameraData.cameraType != engine::CameraType::Game) return;
    // Held for the whole pass: a request made meanwhile replaces the fields, not what this one draws into.
    const std::shared_ptr<engine::RenderTexture> dst = _dstRT;
    const std::shared_ptr<engine::Material> blur = _blurMaterial;
    const BlurOptions opt = _blurOptions;
    if (!dst || !blur) return;
    engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(_profilingSampler);
    cmd->BeginSample(_profilingSampler);
    CustomBlitter::BlitCameraTexture(*cmd, context.Resolve(engine::RenderTargetIdentifier::CameraTarget()), dst);
    engine::RenderTextureDescriptor temp(dst->width(), dst->height(), dst->format(), 0);
    temp.filterMode = dst->filterMode();
    // Each DownSampleNum halves the spread; it does not shrink the textures. With BlurSpreadSize 3
    // and DownSampleNum 1 the spread is 3 / 2 = 1.5. The clamp turns a negative count into 0 and
    // keeps the divisor at 2^30 or below.
    const float spread = opt.BlurSpreadSize / std::ldexp(1.0f, std::clamp(opt.DownSampleNum, 0, 30));
    // Each round widens the taps by one pixel. BlurOptions::Default {2, 0, 2} gives the values 0
    // and 1, so taps 1 and then 2 pixels apart; zero or fewer iterations leave the plain copy.
    for (int i = 0; i < opt.BlurIterations; ++i) {
        // The value is the material's when the blits run: what is recorded so far runs before it changes.
        context.ExecuteCommandBuffer(*cmd);
        cmd->Clear();
        const float value = spread + float(i);
        blur->SetFloat(DownSampleValueId(), value);
        context.Log("SetFloat", "_DownSampleValue " + Number(value));
        cmd->GetTemporaryRT(TempId(), temp);
        // Pass 1 goes to the temporary and pass 2 brings it back, so neither direction reads the
        // texture it writes and each round ends with its result in dst.
        cmd->Blit(engine::RenderTargetIdentifier(dst), engine::RenderTargetIdentifier(TempId()), blur, 1);
        cmd->Blit(engine::RenderTargetIdentifier(TempId()), engine::RenderTargetIdentifier(dst), blur, 2);
        cmd->ReleaseTemporaryRT(TempId());
    }
    cmd->EndSample(_profilingSampler);
    context.ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    engine::CommandBufferPool::Release(cmd);
}

}  // namespace RplSnapshot
