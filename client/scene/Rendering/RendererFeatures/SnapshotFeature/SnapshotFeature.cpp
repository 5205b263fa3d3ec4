/*
 * Turns a request left on Instance into one enqueued render pass. Create prepares the blit helper,
 * the blur programs and the pass, AddRenderPasses spends the request at the next game camera, and
 * Dispose drops the blit resources and the shader hold. The pass belongs to the feature; the
 * renderer is handed a raw pointer to it.
 */
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/RapidBlurPrograms.h"
#include "client/scene/Rendering/Utilities/CustomBlitter.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace RplSnapshot {

SnapshotFeature::~SnapshotFeature() {
    // Requests must never reach a feature that is gone.
    if (Instance == this) Instance = nullptr;
}

void SnapshotFeature::Create() {
    CustomBlitter::Initialize();
    RapidBlurPrograms::Register();
    engine::Shader* shader = engine::Shader::Find(ShaderName);
    if (!shader) {
        shader = engine::Resources::Load<engine::Shader>(kShaderResource);
        // Takes shared ownership next to the raw pointer, which alone would not keep the record
        // alive.
        if (shader) shaderHold_ = shader->weak_from_this().lock();
    }
    std::shared_ptr<engine::Material> blur;
    if (shader && shader->name() == ShaderName) {
        blur = engine::Material::Create(ShaderName);
    } else {
        engine::Log::Error(std::string("[SnapshotFeature]no shader ") + ShaderName + ", snapshots are not blurred");
    }
    m_ScriptablePass = std::make_unique<SnapshotRenderPass>(std::move(blur));
    Instance = this;
}

void SnapshotFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) {
    // Checked before the request is touched, so another camera type leaves it pending for the game
    // camera.
    if (data.cameraData.cameraType != engine::CameraType::Game) return;
    if (RequestType == SnapshotType::None || !m_ScriptablePass) return;
    if (RequestType == SnapshotType::AfterUI)
        m_ScriptablePass->renderPassEvent = engine::RenderPassEvent::AfterRenderingPostProcessing;
    else if (RequestType == SnapshotType::BeforeUI)
        m_ScriptablePass->renderPassEvent = engine::RenderPassEvent::BeforeRendering;
    // Spent here, so one request yields one pass; another needs RequestType set again.
    RequestType = SnapshotType::None;
    m_ScriptablePass->SetSnapshotData(blurOpt, dstRT);
    renderer.EnqueuePass(m_ScriptablePass.get());
}

void SnapshotFeature::Dispose() {
    CustomBlitter::Cleanup();
    shaderHold_.reset();
}

void SnapshotFeature::RegisterType() { engine::RendererFeatureRegistry::Register<SnapshotFeature>(kTypeName); }

}  // namespace RplSnapshot
