#pragma once
// Copies, when asked once, the picture of the next game camera rendered into a render texture and blurs it.
// Requests are written on `Instance`: `blurOpt`, `dstRT`, then `RequestType`.
#include <memory>

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotRenderPass.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotTypes.h"
#include "engine/content/Shader.h"
#include "engine/render/RenderPipeline.h"

namespace RplSnapshot {

class SnapshotFeature : public engine::ScriptableRendererFeature {
public:
    static inline SnapshotFeature* Instance = nullptr;
    static constexpr const char* ShaderName = "KrelGame/Efx/RapidBlurEffect";
    // Where the blur shader's record sits among the built-in resources.
    static constexpr const char* kShaderResource = "Shaders/RapidBlurEffect";
    static constexpr const char* kTypeName = "SnapshotFeature";

    SnapshotType RequestType = SnapshotType::None;
    std::unique_ptr<SnapshotRenderPass> m_ScriptablePass;
    BlurOptions blurOpt;
    std::shared_ptr<engine::RenderTexture> dstRT;

    SnapshotFeature() { Instance = this; }
    ~SnapshotFeature() override;

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
    void Dispose() override;

    static void RegisterType();

private:
    // The shader record when it came from the built-in resources (kept so an unload sweep leaves it).
    std::shared_ptr<engine::Object> shaderHold_;
};

}  // namespace RplSnapshot
