/*
 * Copies the camera colour to a global texture while the manager counts any user, and draws the
 * effects that sample it one event later. Create builds the passes; AddRenderPasses then decides
 * for each camera whether to copy, when, and which effects to draw. It also makes the texture that
 * SetupRenderPasses passes on as the copy's destination.
 */
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorRendererFeature.h"

#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorManager.h"
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"
#include "engine/content/Shader.h"
#include "engine/ui/Renderers.h"

using Queue = engine::RenderObjectsPass::Queue;

void CopyColorRendererFeature::Create() {
    _SamplingMaterial = engine::Material::Create(engine::Shader::BuiltinSampling());
    _BlitMaterial = engine::Material::Create(engine::Shader::BuiltinCoreBlit());
    _copyColorPass = std::make_unique<engine::CopyColorPass>(kCopyEvent, _SamplingMaterial, _BlitMaterial);
    _AfterSceneEffectPass =
        std::make_unique<engine::RenderObjectsPass>("After SceneEffect Pass", kEffectEvent, ShaderTags, Queue::Transparent, -1);
    _AfterUIEffectPass =
        std::make_unique<engine::RenderObjectsPass>("After UIEffect Pass", kEffectEvent, ShaderTags, Queue::Transparent, -1);
}

void CopyColorRendererFeature::SetupRenderPasses(engine::ScriptableRenderer& renderer, const engine::RenderingData&) {
    // AddRenderPasses makes _ScreenColor for the first camera that finds a user; until then there
    // is nothing to copy into.
    if (!_copyColorPass || !_ScreenColor) return;
    _copyColorPass->Setup(renderer.cameraColorTarget(), engine::RenderTargetIdentifier(_ScreenColor),
                          engine::Downsampling::None);
}

void CopyColorRendererFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) {
    if (!_copyColorPass) return;
    // The first camera makes the manager, and with it the keyword that tells effects there is no copy.
    const CopyColorManager& users = CopyColorManager::Instance();
    const bool ui = users.NeedUICopyColor(), fx = users.NeedFxCopyColor(), scene = users.NeedSceneCopyColor();
    if (!ui && !fx && !scene) return;

    const engine::RenderTextureDescriptor d =
        engine::CopyColorPass::Describe(data.cameraData.cameraTargetDescriptor, engine::Downsampling::None);
    // The texture is reused while the descriptor matches. A new one has to be published again,
    // since the global would otherwise still refer to the old texture.
    if (!_ScreenColor || _ScreenColor->descriptor() != d) {
        _ScreenColor = std::make_shared<engine::RenderTexture>(d);
        _ScreenColor->SetName(kScreenColorName);
        // Effects find the copy under its name.
        engine::ShaderGlobals::SetGlobalTexture(engine::ShaderProperties::PropertyToID(kScreenColorName), _ScreenColor);
    }

    int event = kCopyEvent;
    // Scene users need the copy earlier than 548. In dark-background mode 505 falls between the
    // character outline at 504 and the character transparent effects at 506. The event is written
    // for each camera, because the pass would otherwise keep the last choice.
    if (scene) event = CustomRendererFeature::EnableDarkBackground ? 505 : engine::RenderPassEvent::AfterRenderingOpaques;
    _copyColorPass->renderPassEvent = event;

    // Only base cameras copy. With UI users alone, a base camera copies and draws no effects here,
    // and a camera of another type draws the UI effects without copying again.
    const bool base = data.cameraData.renderType == engine::CameraRenderType::Base;
    if (base) renderer.EnqueuePass(_copyColorPass.get());
    if (!base && ui) renderer.EnqueuePass(_AfterUIEffectPass.get());
    if (base && fx) renderer.EnqueuePass(_AfterSceneEffectPass.get());
}

void CopyColorRendererFeature::Dispose() {
    _SamplingMaterial.reset();
    _BlitMaterial.reset();
}

void CopyColorRendererFeature::RegisterType() {
    engine::RendererFeatureRegistry::Register<CopyColorRendererFeature>(
        kTypeName, [](CopyColorRendererFeature& f, const nlohmann::json& j) {
            if (!j.is_object()) return;
            // An array replaces the whole list, so an empty one clears it, while a missing key
            // keeps it. Entries that are not strings are dropped: ["A", 3] gives just A.
            if (auto it = j.find("ShaderTags"); it != j.end() && it->is_array()) {
                f.ShaderTags.clear();
                for (const auto& t : *it)
                    if (t.is_string()) f.ShaderTags.push_back(t.get<std::string>());
            }
        });
}
