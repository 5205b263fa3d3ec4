/*
 * Lets a caller describe rendering work first and have a ScriptableRenderContext carry it out
 * later through Run. Each recording method appends one Op, and targets are named by
 * RenderTargetIdentifier rather than by pixels, so they can be resolved at execution.
 * DrawingSettings and FilteringSettings carry the choices for DrawRenderers. A pooled buffer is
 * obtained with Get, filled, executed and then given back with Release.
 */
#pragma once
// Recorded commands, run on the CPU when a render context executes them.
// Buffers come from a pool and go back to it; each executed operation is
// written to the render log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Mesh.h"
#include "engine/content/RenderTexture.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace engine {

class ScriptableRenderContext;

// Where a draw goes: the camera's colour target, a render texture, or a
// temporary target by property id.
struct RenderTargetIdentifier {
    enum class Kind { None, CameraTarget, Texture, Temporary };
    Kind kind = Kind::None;
    // Set only for Kind::Texture. Shared ownership keeps the texture alive while a recorded
    // command refers to it.
    std::shared_ptr<RenderTexture> texture;
    // Shader property id of a temporary target; stays 0 for the other kinds.
    int id = 0;
    RenderTargetIdentifier() = default;
    // Implicit on purpose of use: a texture pointer can be passed directly where a target is
    // expected, as in Blit.
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> t) : kind(Kind::Texture), texture(std::move(t)) {}
    // Explicit, so that a plain integer is not silently taken for a temporary target.
    explicit RenderTargetIdentifier(int temporaryId) : kind(Kind::Temporary), id(temporaryId) {}
    static RenderTargetIdentifier CameraTarget() {
        RenderTargetIdentifier r;
        r.kind = Kind::CameraTarget;
        return r;
    }
    std::string Describe() const;
    // Textures compare by pointer, so two textures with equal contents are different targets.
    bool operator==(const RenderTargetIdentifier& o) const {
        return kind == o.kind && texture == o.texture && id == o.id;
    }
};

// Both bounds are inclusive. The opaque and transparent ranges meet without overlap: queue 2500 is
// opaque, 2501 is transparent.
struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;
    static RenderQueueRange opaque() { return {0, 2500}; }
    static RenderQueueRange transparent() { return {2501, 5000}; }
    static RenderQueueRange all() { return {0, 5000}; }
    bool Contains(int q) const { return q >= lowerBound && q <= upperBound; }
};

enum class SortingCriteria { None, CommonOpaque, CommonTransparent };

struct DrawingSettings {
    std::vector<int> shaderTagIds;  // the first tag a material's shader has is drawn
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
    DrawingSettings() = default;
    DrawingSettings(const std::vector<std::string>& tags, SortingCriteria s);
};

struct FilteringSettings {
    RenderQueueRange renderQueueRange = RenderQueueRange::all();
    // One bit per layer; -1 has all bits set and so lets every layer through.
    int layerMask = -1;
    uint32_t renderingLayerMask = 0xffffffffu;
};

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    size_t sizeInOps() const { return ops_.size(); }
    // Drops the commands but keeps the name.
    void Clear() { ops_.clear(); }

    void SetRenderTarget(RenderTargetIdentifier target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color background, float depth = 1.0f);
    void SetViewport(Rect r);
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    void SetGlobalFloat(int id, float v);
    void SetGlobalInt(int id, int32_t v);
    void SetGlobalVector(int id, Vector4 v);
    void SetGlobalColor(int id, Color c);
    void SetGlobalMatrix(int id, const Matrix4x4& m);
    void SetGlobalTexture(int id, RenderTargetIdentifier t);
    // The overloads taking a name turn it into an id while recording, so the stored command and
    // its log line match those of the id versions.
    void SetGlobalFloat(const std::string& n, float v) { SetGlobalFloat(Id(n), v); }
    void SetGlobalVector(const std::string& n, Vector4 v) { SetGlobalVector(Id(n), v); }
    void SetGlobalMatrix(const std::string& n, const Matrix4x4& m) { SetGlobalMatrix(Id(n), m); }
    void SetGlobalTexture(const std::string& n, RenderTargetIdentifier t) { SetGlobalTexture(Id(n), std::move(t)); }
    void EnableShaderKeyword(const std::string& k);
    void DisableShaderKeyword(const std::string& k);
    void SetGlobalDepthBias(float bias, float slopeBias);
    // The block is read during this call only and may be null; the caller keeps ownership.
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, int pass = -1, const MaterialPropertyBlock* block = nullptr);
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, std::shared_ptr<Material> material = nullptr,
              int pass = -1);
    void GetTemporaryRT(int id, const RenderTextureDescriptor& desc);
    void GetTemporaryRT(int id, int width, int height, int depthBits = 0, FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::ARGB32);
    void ReleaseTemporaryRT(int id);
    void BeginSample(const std::string& name);
    void EndSample(const std::string& name);
    void DisableScissorRect();
    void DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering);

    // Runs the commands in order (the render context calls it).
    void Run(ScriptableRenderContext& context) const;

private:
    static int Id(const std::string& n) { return ShaderProperties::PropertyToID(n); }
    // One recorded command. Name and args go to the log; run does the work and may add the ids of
    // what it drew to its second argument.
    struct Op {
        std::string name;
        std::string args;
        std::function<void(ScriptableRenderContext&, std::vector<int32_t>&)> run;
    };
    // Leaving run empty records a command that is only logged, as BeginSample and EndSample do.
    void Add(std::string name, std::string args,
             std::function<void(ScriptableRenderContext&, std::vector<int32_t>&)> run = {});
    std::string name_;
    std::vector<Op> ops_;
};

// Buffers handed out and taken back. Releasing one twice logs an error and
// changes nothing.
class CommandBufferPool {
public:
    // The pool keeps ownership: give the pointer back with Release, never delete it, and do not
    // use it afterwards. The buffer comes back empty and carries the given name.
    static CommandBuffer* Get(const std::string& name = {});
    // Null is ignored.
    static void Release(CommandBuffer* buffer);
    // Buffers handed out and not yet released; a count that keeps growing points to a missing
    // Release.
    static size_t inUse();
    static void ResetForTests();
};

}  // namespace engine
