/*
 * Draws the character layer's shadow casters into a square depth map seen from a directional
 * light, then publishes the map, its matrix, strength and size as shader globals. Setup runs first
 * for each frame: it picks the light, checks the settings and computes the matrices, or chooses
 * stand-by through m_CreateEmptyShadowmap. Configure and Execute then read that state, and both
 * fall back to the 1 x 1 map under the same condition, so the target and the published texture
 * agree. Dispose drops both maps, and the next Setup allocates what it needs again.
 */
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowPass.h"

#include <cmath>

#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowSettings.h"
#include "engine/content/ShaderProperties.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderPasses.h"

namespace {
// The constructor looks the ids up once, so the per-frame code passes integers instead of names.
int Id(const char* name) { return engine::ShaderProperties::PropertyToID(name); }
}  // namespace

CharacterShadowPass::CharacterShadowPass()
    : engine::ScriptableRenderPass("Character Shadowmap", engine::RenderPassEvent::BeforeRenderingShadows),
      m_CharacterWordToShadowId(Id("_CharacterWordToShadow")),
      m_CharacterShadowmapTextureId(Id("_CharacterShadowmapTexture")),
      m_CharacterShadowParamsId(Id("_CharacterShadowParams")),
      m_CharacterShadowmapSizeId(Id("_CharacterShadowmapSize")),
      m_WorldSpaceCameraPosId(Id("_WorldSpaceCameraPos")) {
    engine::ShadowMapHelper::ReAllocateIfNeeded(m_EmptyCharacterShadowmapTexture, 1, 1, k_EmptyCharacterShadowmapTexture);
}

void CharacterShadowPass::Clear() { m_CharacterShadowMatrice = engine::Matrix4x4::identity; }

// Moves the point by the negated position first, then undoes the rotation. For an unrotated
// transform at (0, 10, 0), the world point (0, 12, 0) becomes (0, 2, 0). Leaving the scale out
// keeps distances in world units, so the shadow radius means the same under a scaled light.
engine::Matrix4x4 CharacterShadowPass::WorldToLocalWithoutScaleMatrix(const engine::Transform& t) {
    return engine::Matrix4x4::Rotate(engine::Quaternion::Inverse(t.rotation())) *
           engine::Matrix4x4::Translate(-t.position());
}

engine::Matrix4x4 CharacterShadowPass::GetShadowTransform(engine::Matrix4x4 projection, const engine::Matrix4x4& view,
                                                          bool reversedZ) {
    // Negating the depth row swaps the ends of the range, so that the near plane ends up at 1 and
    // the far plane at 0 after the bias below.
    if (reversedZ)
        for (int c = 0; c < 4; ++c) projection(2, c) = -projection(2, c);
    // Clip space runs from -1 to 1 but texture coordinates and depth from 0 to 1, hence half the
    // value plus a half: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    engine::Matrix4x4 scaleBias = engine::Matrix4x4::identity;
    scaleBias(0, 0) = 0.5f;
    scaleBias(1, 1) = 0.5f;
    scaleBias(2, 2) = 0.5f;
    scaleBias(0, 3) = 0.5f;
    scaleBias(1, 3) = 0.5f;
    scaleBias(2, 3) = 0.5f;
    return scaleBias * (projection * view);
}

// Returns true so that the caller still enqueues the pass; Execute must run to replace last
// frame's globals with the stand-by values. The map is requested again because Dispose may have
// dropped it.
bool CharacterShadowPass::SetupForEmptyRendering() {
    characterLight = nullptr;
    m_CreateEmptyShadowmap = true;
    engine::ShadowMapHelper::ReAllocateIfNeeded(m_EmptyCharacterShadowmapTexture, 1, 1, k_EmptyCharacterShadowmapTexture);
    return true;
}

bool CharacterShadowPass::Setup(const engine::RenderingData& data, const CharacterShadowSettings& settings,
                                const engine::Bounds& box) {
    m_Settings = {settings.CharacterShadowmapResolution.value, settings.ShadowRadius.value, settings.Strength(),
                  settings.CharacterLayer.value};
    characterLayer = m_Settings.layer;
    engine::Light* light = nullptr;
    // The first match in the list wins, whatever its brightness. A layer mask of 0 matches no
    // light and so leads to stand-by.
    for (engine::Light* l : data.visibleLights)
        if (l && (l->cullingMask() & characterLayer) != 0 && l->type() == engine::LightType::Directional) {
            light = l;
            break;
        }
    // Reset before the early returns, so a stand-by frame does not keep the matrix of an earlier
    // light.
    Clear();
    const engine::Transform* lt = light && light->gameObject() ? light->gameObject()->transform() : nullptr;
    if (!lt) return SetupForEmptyRendering();

    const float r = m_Settings.radius;
    if (!std::isfinite(r) || r <= 0) {
        // No box can be fitted: the shaders get the stand-by map rather than an infinite matrix.
        // Once per bad value, not every frame.
        if (!radiusWarned_ || !(r == warnedRadius_ || (std::isnan(r) && std::isnan(warnedRadius_))))
            engine::Log::Warning("[CharacterShadow]ShadowRadius " + std::to_string(r) + " is not a size; standing by");
        // The flag is needed because warnedRadius_ starts at 0, itself a bad value; the separate
        // NaN test is needed because NaN never equals itself.
        radiusWarned_ = true;
        warnedRadius_ = r;
        return SetupForEmptyRendering();
    }
    int32_t size = m_Settings.resolution;
    if (size < 1 || size > kMaxResolution) {
        if (size != warnedResolution_)
            engine::Log::Warning("[CharacterShadow]CharacterShadowmapResolution " + std::to_string(size) +
                                 " is out of 1.." + std::to_string(kMaxResolution));
        warnedResolution_ = size;
        // Only the local size is clamped: 0 becomes 1 and 8192 becomes 4096, while m_Settings
        // keeps the requested value.
        size = size < 1 ? 1 : kMaxResolution;
    }
    renderTargetWidth = renderTargetHeight = size;

    const engine::Matrix4x4 worldToLight = WorldToLocalWithoutScaleMatrix(*lt);
    // The light looks along its positive z but a view matrix looks along negative z, so z is
    // flipped.
    m_ViewMatrix = engine::Matrix4x4::Scale({1, 1, -1}) * worldToLight;
    // Taken before the z flip, so c.z is the distance in front of the light, as the near and far
    // planes expect. With radius 5 and a centre at (2, 3, 10), the box spans x -3..7, y -2..8 and
    // depth 5..15. Only the centre of the bounds is used; a larger box does not widen the map.
    const engine::Vector3 c = worldToLight.MultiplyPoint3x4(box.center);
    m_ProjectionMatrix = engine::Matrix4x4::Ortho(c.x - r, c.x + r, c.y - r, c.y + r, c.z - r, c.z + r);
    m_CharacterShadowMatrice = GetShadowTransform(m_ProjectionMatrix, m_ViewMatrix);
    characterLight = light;
    lightShadowStrength_ = light->shadowStrength();

    engine::ShadowMapHelper::ReAllocateIfNeeded(m_CharacterShadowmapTexture, renderTargetWidth, renderTargetHeight,
                                                kShadowmapName);
    engine::ShadowMapHelper::ReAllocateIfNeeded(m_EmptyCharacterShadowmapTexture, 1, 1, k_EmptyCharacterShadowmapTexture);
    m_CreateEmptyShadowmap = false;
    return true;
}

void CharacterShadowPass::Configure(engine::CommandBuffer&, const engine::RenderTextureDescriptor&) {
    ConfigureTarget(m_CreateEmptyShadowmap || !m_CharacterShadowmapTexture ? m_EmptyCharacterShadowmapTexture
                                                                            : m_CharacterShadowmapTexture);
    ConfigureClear(true, true, engine::Color(0, 0, 0, 1));
}

void CharacterShadowPass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) {
    engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(m_ProfilingSampler);
    cmd->EnableShaderKeyword(CharacterLightShadows);
    auto sizeOf = [](const engine::RenderTexture& t) {
        const float w = float(t.width()), h = float(t.height());
        // Texel size first, then the size in pixels: a 1024 map gives (1/1024, 1/1024, 1024,
        // 1024).
        return engine::Vector4(1.0f / w, 1.0f / h, w, h);
    };
    if (m_CreateEmptyShadowmap || !m_CharacterShadowmapTexture) {
        cmd->SetGlobalVector(m_CharacterShadowParamsId, engine::Vector4(1, 0, 1, 0));
        cmd->SetGlobalVector(m_CharacterShadowmapSizeId, sizeOf(*m_EmptyCharacterShadowmapTexture));
        cmd->SetGlobalTexture(m_CharacterShadowmapTextureId,
                              engine::RenderTargetIdentifier(m_EmptyCharacterShadowmapTexture));
        context.ExecuteCommandBuffer(*cmd);
        engine::CommandBufferPool::Release(cmd);
        return;
    }
    // Held: a draw may reach code that disposes the feature.
    const std::shared_ptr<engine::RenderTexture> map = m_CharacterShadowmapTexture;
    cmd->BeginSample(m_ProfilingSampler);
    const engine::Vector3 eye = data.cameraData.position;
    // Recorded before RenderShadow, whose first submission carries it, so the casters are drawn
    // with this camera's position set.
    cmd->SetGlobalVector(m_WorldSpaceCameraPosId, engine::Vector4(eye.x, eye.y, eye.z, 0));
    RenderShadow(*cmd, context);
    cmd->SetGlobalMatrix(m_CharacterWordToShadowId, m_CharacterShadowMatrice);
    // The two strengths multiply: a light at 0.8 with a setting of 0.5 gives 0.4.
    cmd->SetGlobalVector(m_CharacterShadowParamsId, engine::Vector4(lightShadowStrength_ * m_Settings.strength, 0, 0, 0));
    cmd->SetGlobalVector(m_CharacterShadowmapSizeId, sizeOf(*map));
    cmd->EndSample(m_ProfilingSampler);
    // Bound for reading only after the draws, since the same texture is their render target.
    cmd->SetGlobalTexture(m_CharacterShadowmapTextureId, engine::RenderTargetIdentifier(map));
    context.ExecuteCommandBuffer(*cmd);
    engine::CommandBufferPool::Release(cmd);
}

void CharacterShadowPass::RenderShadow(engine::CommandBuffer& cmd, engine::ScriptableRenderContext& context) {
    cmd.SetGlobalDepthBias(1.0f, 2.5f);
    cmd.SetViewport(engine::Rect(0, 0, float(renderTargetWidth), float(renderTargetHeight)));
    cmd.SetViewProjectionMatrices(m_ViewMatrix, m_ProjectionMatrix);
    context.ExecuteCommandBuffer(cmd);
    // Submitting does not empty the buffer; without this the commands would run again with the
    // next submission.
    cmd.Clear();

    engine::FilteringSettings filtering;
    filtering.renderQueueRange = engine::RenderQueueRange::opaque();
    filtering.layerMask = characterLayer;
    filtering.renderingLayerMask = 0xffffffffu;
    cmd.DrawRenderers(engine::DrawingSettings({kShadowCasterTag}, engine::SortingCriteria::CommonOpaque), filtering);
    cmd.DisableScissorRect();
    context.ExecuteCommandBuffer(cmd);
    cmd.Clear();
    // This reset is only recorded here and takes effect with the caller's next submission. A
    // caller that did not submit the buffer would leave the bias on for later draws.
    cmd.SetGlobalDepthBias(0.0f, 0.0f);
}

// Release frees the maps even if Execute still holds a pointer to one. Setup must run again before
// the next Configure or Execute, which rely on the stand-by map being there.
void CharacterShadowPass::Dispose() {
    if (m_CharacterShadowmapTexture) m_CharacterShadowmapTexture->Release();
    if (m_EmptyCharacterShadowmapTexture) m_EmptyCharacterShadowmapTexture->Release();
    m_CharacterShadowmapTexture.reset();
    m_EmptyCharacterShadowmapTexture.reset();
    characterLight = nullptr;
}
