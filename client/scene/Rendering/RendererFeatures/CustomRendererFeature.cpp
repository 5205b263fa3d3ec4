/*
 * Builds all the client's object passes once and picks, for each camera, the set for normal or
 * dark-background drawing. The static EnableDarkBackground makes that choice in AddRenderPasses,
 * so the mode can change between cameras or frames without another Create. The character passes
 * are shared by both modes and are moved to other events instead of being duplicated. The layer
 * masks and shader tags come from the renderer asset through the reader given in RegisterType.
 */
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"

#include "engine/render/RenderPipeline.h"

using engine::RenderObjectsPass;
using engine::RenderPassEvent;
using Queue = engine::RenderObjectsPass::Queue;

namespace {
// As a layer mask, -1 has all its bits set.
constexpr int kAllLayers = -1;
}  // namespace

void CustomRendererFeature::Create() {
    // Normal mode draws both groups in one pass, so their masks are joined: 1 and 6 give 7. The
    // masks go to the passes by value; a field changed later has no effect until Create runs
    // again.
    const int both = BeforeDarkLayers | AfterDarkLayers;
    auto make = [](const char* name, int event, const std::vector<std::string>& tags, Queue q, int layers) {
        return std::make_unique<RenderObjectsPass>(name, event, tags, q, layers);
    };
    _customOpaquePass = make("Custom Opaque Pass", RenderPassEvent::BeforeRenderingOpaques, ShaderTags, Queue::Opaque, both);
    _customTransparentPass =
        make("Custom Transparent Pass", RenderPassEvent::AfterRenderingTransparents, ShaderTags, Queue::Transparent, both);
    // The events given here to the three character passes are those of normal mode;
    // AddRenderPasses writes them again for each camera.
    _characterOpaqueEffectPass =
        make("Character Opaque Effect Pass", 251, _characterEffectPasses, Queue::Opaque, kAllLayers);
    _characterTransparentEffectPass =
        make("Character Transparent Effect Pass", 499, _characterEffectPasses, Queue::Transparent, kAllLayers);
    _characterOutlinePass = make("Character Outline Pass", 252, {"CharacterOutline"}, Queue::Opaque, kAllLayers);
    _beforeDarkOpaquePass = make("Before Dark Opaque Pass", RenderPassEvent::BeforeRenderingOpaques, ShaderTags,
                                 Queue::Opaque, BeforeDarkLayers);
    _beforeDarkTransparentPass = make("Before Dark Transparent Pass", RenderPassEvent::AfterRenderingTransparents,
                                      ShaderTags, Queue::Transparent, BeforeDarkLayers);
    _darkBackgroundPass = make("Dark Background Pass", 501, {"DarkBackground"}, Queue::Transparent, kAllLayers);
    _afterDarkOpaquePass = make("After Dark Opaque Pass", 502, ShaderTags, Queue::Opaque, AfterDarkLayers);
    _afterDarkTransparentPass =
        make("After Dark Transparent Pass", 507, ShaderTags, Queue::Transparent, AfterDarkLayers);
    _bubble3DUIPass = make("Bubble 3DUI Pass", RenderPassEvent::BeforeRenderingPostProcessing, ShaderTags,
                           Queue::Transparent, Bubble3DUILayers);
}

void CustomRendererFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
    // Create makes the passes together, so this one stands for them all.
    if (!_customOpaquePass) return;  // not created
    if (EnableDarkBackground) {
        // Around the characters the dark mode runs in this order: background 501, after-dark
        // opaque 502, character opaque 503, outline 504, character transparent 506, after-dark
        // transparent 507. A lower event than 501 would put the characters under the darkening.
        _characterOpaqueEffectPass->renderPassEvent = 503;
        _characterOutlinePass->renderPassEvent = 504;
        _characterTransparentEffectPass->renderPassEvent = 506;
        renderer.EnqueuePass(_beforeDarkOpaquePass.get());
        renderer.EnqueuePass(_beforeDarkTransparentPass.get());
        renderer.EnqueuePass(_darkBackgroundPass.get());
        renderer.EnqueuePass(_afterDarkOpaquePass.get());
        renderer.EnqueuePass(_afterDarkTransparentPass.get());
    } else {
        // The passes keep the event last written, so without these lines the characters would stay
        // at 503 to 506 once dark mode is switched off.
        _characterOpaqueEffectPass->renderPassEvent = 251;
        _characterOutlinePass->renderPassEvent = 252;
        _characterTransparentEffectPass->renderPassEvent = 499;
        renderer.EnqueuePass(_customOpaquePass.get());
        renderer.EnqueuePass(_customTransparentPass.get());
    }
    renderer.EnqueuePass(_characterOpaqueEffectPass.get());
    renderer.EnqueuePass(_characterTransparentEffectPass.get());
    renderer.EnqueuePass(_characterOutlinePass.get());
    renderer.EnqueuePass(_bubble3DUIPass.get());
}

// An unknown name gives null. The feature keeps ownership, and running Create again destroys the
// passes, so a returned pointer must not be held across it.
engine::RenderObjectsPass* CustomRendererFeature::Pass(const std::string& profilingName) const {
    for (const PassPtr* p : {&_customOpaquePass, &_customTransparentPass, &_characterOpaqueEffectPass,
                             &_characterTransparentEffectPass, &_characterOutlinePass, &_beforeDarkOpaquePass,
                             &_beforeDarkTransparentPass, &_darkBackgroundPass, &_afterDarkOpaquePass,
                             &_afterDarkTransparentPass, &_bubble3DUIPass})
        if (*p && (*p)->profilingName == profilingName) return p->get();
    return nullptr;
}

void CustomRendererFeature::RegisterType() {
    engine::RendererFeatureRegistry::Register<CustomRendererFeature>(
        kTypeName, [](CustomRendererFeature& f, const nlohmann::json& j) {
            if (!j.is_object()) return;
            // A missing key or a value that is not a JSON integer leaves the field alone; 2.0
            // counts as a float and is ignored.
            auto mask = [&](const char* key, int32_t& out) {
                if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = it->get<int32_t>();
            };
            mask("BeforeDarkLayers", f.BeforeDarkLayers);
            mask("AfterDarkLayers", f.AfterDarkLayers);
            mask("Bubble3DUILayers", f.Bubble3DUILayers);
            if (auto it = j.find("ShaderTags"); it != j.end() && it->is_array()) {
                // Cleared first, so tags from the asset replace the earlier ones instead of adding
                // to them.
                f.ShaderTags.clear();
                for (const auto& t : *it)
                    if (t.is_string()) f.ShaderTags.push_back(t.get<std::string>());
            }
        });
}
