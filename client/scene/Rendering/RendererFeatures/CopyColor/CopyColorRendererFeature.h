#pragma once
// Copies the camera colour into "_CameraOpaqueTexture" only while some effect uses it, at a point that depends
// on who uses it, then draws those effects after the copy.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/RenderTexture.h"
#include "engine/render/RenderPasses.h"
#include "engine/render/RenderPipeline.h"

class CopyColorRendererFeature : public engine::ScriptableRendererFeature {
public:
    static constexpr const char* kTypeName = "CopyColorRendererFeature";
    static constexpr const char* kScreenColorName = "_CameraOpaqueTexture";
    static constexpr int kCopyEvent = 548;
    static constexpr int kEffectEvent = 549;

    std::vector<std::string> ShaderTags;
    std::shared_ptr<engine::RenderTexture> _ScreenColor;
    std::shared_ptr<engine::Material> _SamplingMaterial;
    std::shared_ptr<engine::Material> _BlitMaterial;
    std::unique_ptr<engine::RenderObjectsPass> _AfterSceneEffectPass;
    std::unique_ptr<engine::RenderObjectsPass> _AfterUIEffectPass;
    std::unique_ptr<engine::CopyColorPass> _copyColorPass;

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
    void SetupRenderPasses(engine::ScriptableRenderer& renderer, const engine::RenderingData& data) override;
    void Dispose() override;

    static void RegisterType();
};
