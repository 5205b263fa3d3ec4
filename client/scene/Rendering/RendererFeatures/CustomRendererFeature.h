#pragma once
// The client's own render passes: chosen layers and the characters' extra material passes at fixed points of
// the frame, and the dark-background mode (layers before a darkening layer, characters and highlights after it),
// which the camera module switches.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderPasses.h"
#include "engine/render/RenderPipeline.h"

class CustomRendererFeature : public engine::ScriptableRendererFeature {
public:
    int32_t BeforeDarkLayers = 0;
    int32_t AfterDarkLayers = 0;
    int32_t Bubble3DUILayers = 0;
    std::vector<std::string> ShaderTags;
    static inline bool EnableDarkBackground = false;

    static constexpr const char* kTypeName = "CustomRendererFeature";

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;

    // The passes, by profiling name (null before creation).
    engine::RenderObjectsPass* Pass(const std::string& profilingName) const;
    const std::vector<std::string>& characterEffectPasses() const { return _characterEffectPasses; }

    // The type for renderer assets, with its editor fields.
    static void RegisterType();

private:
    using PassPtr = std::unique_ptr<engine::RenderObjectsPass>;
    PassPtr _customOpaquePass, _customTransparentPass;
    PassPtr _characterOpaqueEffectPass, _characterTransparentEffectPass, _characterOutlinePass;
    PassPtr _beforeDarkOpaquePass, _beforeDarkTransparentPass, _darkBackgroundPass;
    PassPtr _afterDarkOpaquePass, _afterDarkTransparentPass, _bubble3DUIPass;
    std::vector<std::string> _characterEffectPasses{"CharacterEmission", "CharacterGloss", "CharacterFresnel"};
};
