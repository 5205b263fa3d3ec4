#pragma once
// Renders the characters' shadow casters into a depth map of their own, seen from the first directional light
// that lights the character layer, and publishes it for the character shaders. Without such a light it stands by
// with a 1 x 1 map, so that the shaders still sample something defined.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/RenderTexture.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"

namespace engine {
class Light;
class Transform;
}  // namespace engine

class CharacterShadowSettings;

class CharacterShadowPass : public engine::ScriptableRenderPass {
public:
    static constexpr int k_ShadowmapBufferBits = 16;
    static constexpr const char* k_EmptyCharacterShadowmapTexture = "_EmptyLightShadowmapTexture";
    static constexpr const char* CharacterLightShadows = "_CHARACTER_LIGHT_SHADOWS";
    static constexpr const char* kShadowCasterTag = "CharacterShadowCaster";
    static constexpr const char* kShadowmapName = "_CharacterShadowmapTexture";
    // Larger maps would not fit in memory; a volume asking for one gets this.
    static constexpr int kMaxResolution = 4096;

    const int m_CharacterWordToShadowId;
    const int m_CharacterShadowmapTextureId;
    const int m_CharacterShadowParamsId;
    const int m_CharacterShadowmapSizeId;
    const int m_WorldSpaceCameraPosId;

    std::shared_ptr<engine::RenderTexture> m_CharacterShadowmapTexture;
    std::shared_ptr<engine::RenderTexture> m_EmptyCharacterShadowmapTexture;
    bool m_CreateEmptyShadowmap = false;

    engine::Matrix4x4 m_CharacterShadowMatrice = engine::Matrix4x4::identity;
    int renderTargetWidth = 0;
    int renderTargetHeight = 0;
    engine::Matrix4x4 m_ViewMatrix = engine::Matrix4x4::identity;
    engine::Matrix4x4 m_ProjectionMatrix = engine::Matrix4x4::identity;

    engine::Ref<engine::Light> characterLight;
    // The settings' values at the last set-up (the volume stack's copy belongs to its camera).
    struct SettingValues {
        int32_t resolution = 1024;
        float radius = 5;
        float strength = 0.55f;
        int32_t layer = 0;
    } m_Settings;
    const std::string m_SetupProfilingSampler = "Setup Character Shadowmap";
    const std::string m_ProfilingSampler = "Character Shadowmap";
    int32_t characterLayer = 0;

    CharacterShadowPass();

    // The world-to-shadow matrix back to identity.
    void Clear();
    // Chooses the light and fits the map around `box`; always true (stand-by without a light).
    bool Setup(const engine::RenderingData& data, const CharacterShadowSettings& settings, const engine::Bounds& box);
    bool SetupForEmptyRendering();

    void Configure(engine::CommandBuffer& cmd, const engine::RenderTextureDescriptor& cameraTarget) override;
    void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
    void RenderShadow(engine::CommandBuffer& cmd, engine::ScriptableRenderContext& context);

    // Lets both maps go.
    void Dispose();

    // Texture scale and bias times projection times view; with reversed depth the projection's depth row flips.
    static engine::Matrix4x4 GetShadowTransform(engine::Matrix4x4 projection, const engine::Matrix4x4& view,
                                                bool reversedZ = engine::GraphicsPlatform::usesReversedZBuffer());
    // The inverse of the transform's position and rotation, its scale left out.
    static engine::Matrix4x4 WorldToLocalWithoutScaleMatrix(const engine::Transform& t);

private:
    float lightShadowStrength_ = 1;
    int32_t warnedResolution_ = 0;
    float warnedRadius_ = 0;
    bool radiusWarned_ = false;
};
