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
#include "engine/content/Mesh.h"
#include "engine/content/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace engine {

class Renderer : public Behaviour {
public:
    int32_t sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int32_t id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int32_t sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t v) { sortingOrder_ = v; }
    bool isVisible() const { return isActiveAndEnabled(); }
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

private:
    int32_t sortingLayerID_ = 0;
    int32_t sortingOrder_ = 0;
    std::shared_ptr<Material> material_;
};

class MeshRenderer : public Renderer {};

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

private:
    std::shared_ptr<Mesh> mesh_;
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

// Values every shader reads (set by name).
class ShaderGlobals {
public:
    static void SetGlobalFloat(const std::string& name, float v);
    static void SetGlobalVector(const std::string& name, Vector4 v);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static void SetGlobalFloatArray(const std::string& name, std::vector<float> v);
    static bool HasGlobal(const std::string& name);
    static float GetGlobalFloat(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);
    static std::vector<float> GetGlobalFloatArray(const std::string& name);
    static void ResetForTests();
};

// The projection in the graphics device's form (depth 0..1, y kept).
Matrix4x4 GPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

}  // namespace engine
