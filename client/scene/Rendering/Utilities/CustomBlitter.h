#pragma once
// Copies a camera's colour into a render texture by drawing one full-screen triangle with the pipeline's blit
// shader (cheaper than a quad: no diagonal seam, one triangle to cover).
#include <memory>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Mesh.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/CommandBuffer.h"

class CustomBlitter {
public:
    static inline std::shared_ptr<engine::Material> _sBlitMat;
    static inline std::shared_ptr<engine::Mesh> _sTriangleMesh;
    static inline std::shared_ptr<engine::MaterialPropertyBlock> _sPropertyBlock =
        std::make_shared<engine::MaterialPropertyBlock>();
    static int _BlitTexture();
    static int _BlitScaleBias();

    // Makes whichever of the material and the triangle is missing.
    static void Initialize();
    // The source is the camera's colour as it is when the command buffer runs; a null source or destination
    // records nothing.
    static void BlitCameraTexture(engine::CommandBuffer& cmd, const std::shared_ptr<engine::Texture>& source,
                                  const std::shared_ptr<engine::RenderTexture>& destination);
    static void Cleanup();

    static std::vector<engine::Vector3> GetFullScreenTriangleVertexPosition(float z);
    static std::vector<engine::Vector2> GetFullScreenTriangleTexCoord();
    // The same for a given platform (the lists above use the running one's).
    static float TriangleDepth(bool reversedZ) { return reversedZ ? 1.0f : -1.0f; }
    static std::vector<engine::Vector2> GetFullScreenTriangleTexCoord(bool uvStartsAtTop);
};
