#pragma once
// The ready-made passes: render-objects (draws the culled renderers a filter
// selects) and colour copy (the camera's colour into a target), and the
// shadow-map helper.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderPipeline.h"

namespace engine {

class RenderObjectsPass : public ScriptableRenderPass {
public:
    enum class Queue { Opaque, Transparent, All };
    RenderObjectsPass(std::string profilingName, int event, const std::vector<std::string>& shaderTags, Queue queue,
                      int layerMask, uint32_t renderingLayerMask = 0xffffffffu);
    void SetShaderTags(const std::vector<std::string>& tags);
    void SetLayerMask(int mask) { filtering_.layerMask = mask; }
    const FilteringSettings& filtering() const { return filtering_; }
    const DrawingSettings& drawing() const { return drawing_; }
    void Execute(ScriptableRenderContext& context, RenderingData& data) override;

private:
    DrawingSettings drawing_;
    FilteringSettings filtering_;
};

enum class Downsampling { None = 0, _2xBilinear = 1, _4xBox = 2, _4xBilinear = 3 };

class CopyColorPass : public ScriptableRenderPass {
public:
    CopyColorPass(int event, std::shared_ptr<Material> samplingMaterial, std::shared_ptr<Material> copyMaterial);
    void Setup(RenderTargetIdentifier source, RenderTargetIdentifier destination, Downsampling d);
    // The destination's description for a camera target (down-sampled, no depth).
    static RenderTextureDescriptor Describe(RenderTextureDescriptor cameraTarget, Downsampling d);
    void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTarget) override;
    void Execute(ScriptableRenderContext& context, RenderingData& data) override;
    void OnCameraCleanup(CommandBuffer& cmd) override;
    const RenderTargetIdentifier& source() const { return source_; }
    const RenderTargetIdentifier& destination() const { return destination_; }
    Downsampling downsampling() const { return downsampling_; }

private:
    std::shared_ptr<Material> sampling_, copy_;
    RenderTargetIdentifier source_, destination_;
    Downsampling downsampling_ = Downsampling::None;
    bool madeTemporary_ = false;
};

class ShadowMapHelper {
public:
    static constexpr int kDepthBits = 16;
    // Keeps `map` a 16-bit depth render texture of that size: made when
    // missing or of another size (answers true then), else left as it is.
    static bool ReAllocateIfNeeded(std::shared_ptr<RenderTexture>& map, int width, int height,
                                   const std::string& name);
};

}  // namespace engine
