/*
 * Keeps one blit material, one triangle mesh and one property block in statics shared by all
 * callers, and records a copy as a single mesh draw. BlitCameraTexture calls Initialize itself, so
 * it also works after Cleanup, at the cost of rebuilding what was dropped.
 */
#include "client/scene/Rendering/Utilities/CustomBlitter.h"

#include "engine/content/Shader.h"
#include "engine/content/ShaderProperties.h"
#include "engine/render/RenderSettings.h"

int CustomBlitter::_BlitTexture() {
    static const int id = engine::ShaderProperties::PropertyToID("_BlitTexture");
    return id;
}

int CustomBlitter::_BlitScaleBias() {
    static const int id = engine::ShaderProperties::PropertyToID("_BlitScaleBias");
    return id;
}

// Each part is tested on its own, so repeated calls keep what exists.
void CustomBlitter::Initialize() {
    if (!_sBlitMat) _sBlitMat = engine::Material::Create(engine::Shader::BuiltinCoreBlit());
    if (!_sTriangleMesh) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetName("FullScreenTriangle");
        mesh->SetVertices(
            GetFullScreenTriangleVertexPosition(TriangleDepth(engine::GraphicsPlatform::usesReversedZBuffer())));
        mesh->SetUV(GetFullScreenTriangleTexCoord());
        mesh->SetSubMeshCount(1);
        mesh->SetTriangles({0, 1, 2}, 0);
        _sTriangleMesh = std::move(mesh);
    }
    if (!_sPropertyBlock) _sPropertyBlock = std::make_shared<engine::MaterialPropertyBlock>();
}

void CustomBlitter::BlitCameraTexture(engine::CommandBuffer& cmd, const std::shared_ptr<engine::Texture>& source,
                                      const std::shared_ptr<engine::RenderTexture>& destination) {
    if (!source || !destination) return;
    Initialize();
    cmd.SetRenderTarget(engine::RenderTargetIdentifier(destination));
    _sPropertyBlock->SetVector(_BlitScaleBias(), engine::Vector4(1, 1, 0, 0));
    _sPropertyBlock->SetTexture(_BlitTexture(), source);
    cmd.DrawMesh(_sTriangleMesh, engine::Matrix4x4::identity, _sBlitMat, 0, 0, _sPropertyBlock.get());
    // The recorded draw keeps its own copy of the values; the block need not hold the camera's picture.
    _sPropertyBlock->SetTexture(_BlitTexture(), nullptr);
}

void CustomBlitter::Cleanup() {
    _sBlitMat.reset();
    _sTriangleMesh.reset();
}

// Clip space spans -1 to 1. The long edge from (3, -1) to (-1, 3) passes through the corner (1,
// 1), so the triangle just covers the screen and the rest is clipped.
std::vector<engine::Vector3> CustomBlitter::GetFullScreenTriangleVertexPosition(float z) {
    return {{-1, -1, z}, {3, -1, z}, {-1, 3, z}};
}

std::vector<engine::Vector2> CustomBlitter::GetFullScreenTriangleTexCoord() {
    return GetFullScreenTriangleTexCoord(engine::GraphicsPlatform::uvStartsAtTop());
}

std::vector<engine::Vector2> CustomBlitter::GetFullScreenTriangleTexCoord(bool uvStartsAtTop) {
    // Here v runs downwards: it falls from 1 at y = -1 to -1 at y = 3, which makes it 0 at the
    // upper screen edge y = 1. In the other list v rises from 0 to 1 over the same span.
    if (uvStartsAtTop) return {{0, 1}, {2, 1}, {0, -1}};
    return {{0, 0}, {2, 0}, {0, 2}};
}
