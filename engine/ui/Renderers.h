#pragma once
// Renderers placed in sorting layers and orders (headless: they hold what a
// draw would use), particle systems with their start sizes, trails, and the
// values every shader can read.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Finite.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Mesh.h"
#include "engine/content/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DrawChanges.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace engine {

// What kind of renderer a renderer is (the pipeline and the scripts ask).
enum class RendererKind { Mesh, SkinnedMesh, Sprite, Trail, Particle, Other };

// A renderer: sorting, an array of materials (each slot draws the sub-mesh of
// its index), the renderer's own material instances, a property block that
// overrides its materials, lightmap placement and world bounds.
class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;
    // Kinds that override this call it: the pipeline drops the renderer from what it is drawing.
    void OnDestroy() override;

    RendererKind kind() const;
    int32_t sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int32_t id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int32_t sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t v) {
        sortingOrder_ = v;
        detail::NoteDrawChange();
    }
    bool isVisible() const { return isActiveAndEnabled(); }

    // The first shared material (null without one); setting it replaces the first slot.
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
        materials_ = std::move(m);
        detail::NoteDrawChange();
    }
    // The renderer's own instances: on first access each shared material is
    // replaced by a copy named "<name> (Instance)"; later accesses reuse it.
    // Instances are destroyed with the renderer.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m) { SetSharedMaterials(std::move(m)); }
    // Whether that material is one of this renderer's own instances.
    bool OwnsInstance(const Material* m) const;

    // A copy of `block` is kept; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return block_ != nullptr; }
    const MaterialPropertyBlock* propertyBlock() const { return block_.get(); }
    // The value a draw of that material slot uses: the block's, else the material's (null: neither).
    const ShaderProperties::Value* EffectiveValue(int id, int slot = 0) const;
    Color EffectiveColor(int id, int slot = 0) const;
    float EffectiveFloat(int id, int slot = 0) const;
    Vector4 EffectiveVector(int id, int slot = 0) const;

    int lightmapIndex() const { return lightmapIndex_; }
    void SetLightmapIndex(int i) { lightmapIndex_ = i; }
    Vector4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void SetLightmapScaleOffset(Vector4 v) { lightmapScaleOffset_ = v; }
    uint32_t renderingLayerMask() const { return renderingLayerMask_; }
    void SetRenderingLayerMask(uint32_t m) {
        renderingLayerMask_ = m;
        detail::NoteDrawChange();
    }

    // World bounds: the local bounds (the mesh's for mesh renderers) through the
    // object's transform; a point at its position without any.
    Bounds bounds() const;
    Bounds localBounds() const;

    // Every renderer that exists, in no particular order (main thread).
    static const std::vector<Renderer*>& All();
    // Told of every renderer going away (the pipeline drops it from what it is drawing).
    static void SetDestroyListener(void (*listener)(Renderer*));

private:
    int32_t sortingLayerID_ = 0;
    int32_t sortingOrder_ = 0;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::shared_ptr<Material>> instances_;
    std::unique_ptr<MaterialPropertyBlock> block_;
    int lightmapIndex_ = -1;
    Vector4 lightmapScaleOffset_{1, 1, 0, 0};
    uint32_t renderingLayerMask_ = 1;
    size_t registrySlot_ = 0;
    mutable RendererKind kind_ = RendererKind::Other;
    mutable bool kindKnown_ = false;
    mutable Ref<Component> filter_;
};

class MeshRenderer : public Renderer {};

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        detail::NoteDrawChange();
    }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); }

private:
    std::shared_ptr<Mesh> mesh_;
};

// A renderer of a skinned mesh; its bounds are its own (they follow the pose).
class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        detail::NoteDrawChange();
    }
    // The mesh's bounds unless set.
    Bounds ownBounds() const;
    void SetLocalBounds(const Bounds& b) {
        localBounds_ = b;
        hasBounds_ = true;
        detail::NoteDrawChange();
    }

private:
    std::shared_ptr<Mesh> mesh_;
    Bounds localBounds_;
    bool hasBounds_ = false;
};

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white;
};

class TrailRenderer : public Renderer {
public:
    float time() const { return time_; }
    void SetTime(float v) {
        if (detail::AcceptNumber(v, "TrailRenderer.time", this)) time_ = v;
    }
    float widthMultiplier() const { return width_; }
    void SetWidthMultiplier(float v) { width_ = v; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool v) { emitting_ = v; }
    void Clear() { ++clears_; }
    int clearCount() const { return clears_; }

private:
    float time_ = 5;
    float width_ = 1;
    bool emitting_ = true;
    int clears_ = 0;
};

class ParticleSystemRenderer : public Renderer {};

// Values every shader reads, by name or by property id, and the global keywords.
class ShaderGlobals {
public:
    static void SetGlobalFloat(const std::string& name, float v);
    static void SetGlobalInt(const std::string& name, int32_t v);
    static void SetGlobalColor(const std::string& name, Color c);
    static void SetGlobalVector(const std::string& name, Vector4 v);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t);
    static void SetGlobalFloatArray(const std::string& name, std::vector<float> v);
    static bool HasGlobal(const std::string& name);
    static float GetGlobalFloat(const std::string& name);
    static int32_t GetGlobalInt(const std::string& name);
    static Color GetGlobalColor(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);
    static std::shared_ptr<Texture> GetGlobalTexture(const std::string& name);
    static std::vector<float> GetGlobalFloatArray(const std::string& name);

    static void SetGlobalFloat(int id, float v);
    static void SetGlobalInt(int id, int32_t v);
    static void SetGlobalColor(int id, Color c);
    static void SetGlobalVector(int id, Vector4 v);
    static void SetGlobalMatrix(int id, const Matrix4x4& m);
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> t);
    static bool HasGlobal(int id);
    static float GetGlobalFloat(int id);
    static int32_t GetGlobalInt(int id);
    static Color GetGlobalColor(int id);
    static Vector4 GetGlobalVector(int id);
    static Matrix4x4 GetGlobalMatrix(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    static const ShaderProperties& values();

    static void EnableKeyword(const std::string& k);
    static void DisableKeyword(const std::string& k);
    static void SetKeyword(const std::string& k, bool on) { on ? EnableKeyword(k) : DisableKeyword(k); }
    static bool IsKeywordEnabled(const std::string& k);
    static const std::vector<std::string>& enabledKeywords();

    static void ResetForTests();
};

// The projection in the graphics device's form (depth 0..1, y kept).
Matrix4x4 GPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

}  // namespace engine
