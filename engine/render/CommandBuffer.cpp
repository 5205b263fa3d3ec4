/*
 * Turns each recording call into a log name, an argument text and, where the command has an
 * effect, a closure that acts on the render context. The texts are built while recording; the
 * closures hold copies or shared pointers and look their targets up only when Run reaches them, so
 * they see the state left by earlier commands. DrawMesh and Blit work out which pixels they cover
 * and pass them to PassPrograms, and they skip pixel work in frames without pictures. Shader
 * globals set by a buffer stay set after it ends. The pool at the end owns the buffers it hands
 * out.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>
#include <sstream>

#include "engine/content/Shader.h"
#include "engine/core/Log.h"
#include "engine/render/PassPrograms.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Renderers.h"

namespace engine {

namespace {
// Stream formatting gives six significant digits without trailing zeros, so 1.0 is logged as "1"
// where std::to_string would give "1.000000".
std::string F(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string V(Vector4 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ", " + F(v.w) + ")"; }
std::string Name(int id) { return ShaderProperties::IDToName(id); }
std::string MatName(const std::shared_ptr<Material>& m) { return m ? m->name() : std::string("none"); }
}  // namespace

// Text for the log only. A texture target may hold a null pointer, which reads "texture none"
// instead of being dereferenced.
std::string RenderTargetIdentifier::Describe() const {
    switch (kind) {
        case Kind::CameraTarget: return "camera";
        case Kind::Texture: return texture ? "texture " + texture->name() : "texture none";
        case Kind::Temporary: return "temporary " + ShaderProperties::IDToName(id);
        default: return "none";
    }
}

// Keeps the order of the tags, because the first match decides which pass is drawn.
std::vector<int> ShaderTagIds(const std::vector<std::string>& tags) {
    std::vector<int> ids;
    for (auto& t : tags) ids.push_back(Shader::TagToID(t));
    return ids;
}

DrawingSettings::DrawingSettings(const std::vector<std::string>& tags, SortingCriteria s)
    : shaderTagIds(ShaderTagIds(tags)), sorting(s) {}

void CommandBuffer::Add(std::string name, std::string args,
                        std::function<void(ScriptableRenderContext&, std::vector<int32_t>&)> run) {
    ops_.push_back({std::move(name), std::move(args), std::move(run)});
}

void CommandBuffer::Run(ScriptableRenderContext& context) const {
    // A command may record into this buffer; run what was there when execution began.
    const size_t n = ops_.size();
    // The second test covers a command that clears this buffer while it runs: the size then drops
    // below n and the loop ends.
    for (size_t i = 0; i < n && i < ops_.size(); ++i) {
        // A copy, not a reference: a command that records into this buffer can make ops_
        // reallocate, which would destroy the closure while it is running.
        Op op = ops_[i];
        std::vector<int32_t> drawn;
        if (op.run) op.run(context, drawn);
        // Logged after the command has run, since only then is the list of drawn ids filled.
        // Operations without a closure are logged too, with an empty list.
        context.Log(op.name, op.args, std::move(drawn));
    }
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
    std::string d = target.Describe();
    Add("SetRenderTarget", d, [target](ScriptableRenderContext& c, auto&) { c.currentTarget = target; });
}

// The log text joins the parts that are cleared: depth and colour with opaque black gives "depth
// color (0, 0, 0, 1) 1", depth alone gives "depth 1".
void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color bg, float depth) {
    Add("ClearRenderTarget",
        std::string(clearDepth ? "depth" : "") + (clearColor ? (clearDepth ? " color " : "color ") + V({bg.r, bg.g, bg.b, bg.a}) : "") +
            (clearDepth ? " " + F(depth) : ""),
        [clearColor, bg](ScriptableRenderContext& c, auto&) {
            // Clearing depth alone changes no pixels.
            if (!clearColor) return;
            // Pixels only in a frame that draws them.
            if (!c.pictures()) return;
            // Looked up at execution, so it is the target set by the last SetRenderTarget or Blit
            // that ran before this command.
            auto t = c.Resolve(c.currentTarget);
            if (!t) return;
            // Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and values
            // above 1 stay at 255 instead of wrapping.
            auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            const uint8_t px[4] = {byte(bg.r), byte(bg.g), byte(bg.b), byte(bg.a)};
            auto& p = t->pixels();
            // Four bytes per pixel; the bound i + 3 < size keeps the copy from running past the
            // end.
            for (size_t i = 0; i + 3 < p.size(); i += 4) std::copy(px, px + 4, p.begin() + long(i));
        });
}

// Has no closure, so executing it only writes the log line.
void CommandBuffer::SetViewport(Rect r) {
    Add("SetViewport", V({r.x, r.y, r.width, r.height}));
}

// Both matrices go into shader globals, so they apply to what runs later, also outside this
// buffer. The log line carries no matrix values.
void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    Add("SetViewProjectionMatrices", "", [view, projection](ScriptableRenderContext&, auto&) {
        ShaderGlobals::SetGlobalMatrix("unity_MatrixV", view);
        ShaderGlobals::SetGlobalMatrix("glstate_matrix_projection", projection);
    });
}

void CommandBuffer::SetGlobalFloat(int id, float v) {
    Add("SetGlobalFloat", Name(id) + " " + F(v), [id, v](auto&, auto&) { ShaderGlobals::SetGlobalFloat(id, v); });
}
void CommandBuffer::SetGlobalInt(int id, int32_t v) {
    Add("SetGlobalInt", Name(id) + " " + std::to_string(v), [id, v](auto&, auto&) { ShaderGlobals::SetGlobalInt(id, v); });
}
void CommandBuffer::SetGlobalVector(int id, Vector4 v) {
    Add("SetGlobalVector", Name(id) + " " + V(v), [id, v](auto&, auto&) { ShaderGlobals::SetGlobalVector(id, v); });
}
void CommandBuffer::SetGlobalColor(int id, Color c) {
    Add("SetGlobalColor", Name(id) + " " + V({c.r, c.g, c.b, c.a}),
        [id, c](auto&, auto&) { ShaderGlobals::SetGlobalColor(id, c); });
}
void CommandBuffer::SetGlobalMatrix(int id, const Matrix4x4& m) {
    Add("SetGlobalMatrix", Name(id), [id, m](auto&, auto&) { ShaderGlobals::SetGlobalMatrix(id, m); });
}
// The target is resolved when the command runs, so a buffer can name a temporary that one of its
// own earlier commands creates.
void CommandBuffer::SetGlobalTexture(int id, RenderTargetIdentifier t) {
    Add("SetGlobalTexture", Name(id) + " " + t.Describe(), [id, t](ScriptableRenderContext& c, auto&) {
        ShaderGlobals::SetGlobalTexture(id, c.Resolve(t));
    });
}
void CommandBuffer::EnableShaderKeyword(const std::string& k) {
    Add("EnableShaderKeyword", k, [k](auto&, auto&) { ShaderGlobals::EnableKeyword(k); });
}
void CommandBuffer::DisableShaderKeyword(const std::string& k) {
    Add("DisableShaderKeyword", k, [k](auto&, auto&) { ShaderGlobals::DisableKeyword(k); });
}
void CommandBuffer::SetGlobalDepthBias(float bias, float slopeBias) {
    Add("SetGlobalDepthBias", F(bias) + " " + F(slopeBias));
}

// Mesh and material are shared, not copied: changes made to them between recording and execution
// show in the result. The property block is the exception.
void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                             int subMesh, int pass, const MaterialPropertyBlock* block) {
    std::string args = (mesh ? mesh->name() : std::string("none")) + " " + MatName(material) + " sub " +
                       std::to_string(subMesh) + " pass " + std::to_string(pass);
    // The log lists the names of the overridden properties, not their values.
    if (block)
        block->values().ForEach([&](int id, const ShaderProperties::Value&) { args += " " + Name(id); });
    // The block's values as they are now: the caller may change or drop it after recording.
    std::shared_ptr<MaterialPropertyBlock> values;
    if (block) values = std::make_shared<MaterialPropertyBlock>(*block);
    Add("DrawMesh", args, [mesh, matrix, material, subMesh, pass, values](ScriptableRenderContext& c, auto&) {
        // An out-of-range submesh draws nothing, but the command is still logged.
        if (!c.pictures() || !mesh || subMesh < 0 || subMesh >= mesh->subMeshCount()) return;
        auto target = c.Resolve(c.currentTarget);
        if (!target) return;
        // Positions go through the matrix to clip space (-1..1 across the target).
        const auto& pos = mesh->vertices();
        const auto& uv = mesh->uv();
        const float w = float(target->width()), h = float(target->height());
        std::vector<RasterVertex> v(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            // The 3x4 product has no divide by w, so the matrix must lead straight to -1..1; a
            // perspective projection would not come out right here.
            const Vector3 p = matrix.MultiplyPoint3x4(pos[i]);
            // Maps -1..1 to 0..w. With a target 200 wide, x = -1 gives 0, x = 0 gives 100 and x =
            // 0.5 gives 150.
            v[i].x = (p.x + 1) * 0.5f * w;
            v[i].y = (p.y + 1) * 0.5f * h;
            // A mesh may have fewer uvs than vertices; the remaining vertices keep the values they
            // were created with.
            if (i < uv.size()) v[i].u = uv[i].x, v[i].v = uv[i].y;
        }
        const auto& tris = mesh->GetTriangles(subMesh);
        std::vector<uint32_t> idx(tris.begin(), tris.end());
        // PassInput borrows raw pointers to the pixels, material and block. The shared pointers
        // held by this closure and the local target keep them alive until Run returns.
        PassInput in;
        in.target = {target->pixels().data(), target->width(), target->height()};
        in.material = material.get();
        in.block = values.get();
        // The rectangle is the whole target, starting at pixel (0, 0).
        Rasterizer::CoverTriangles(v.data(), v.size(), idx.data(), idx.size(), {0, 0, target->width(), target->height()},
                                   in.covered);
        // Without a material the program is looked up under an empty shader name. The pass number
        // is handed on unchanged, including the default of -1.
        PassPrograms::Run(material ? material->shaderName() : std::string(), pass, in);
    });
}

// Covers the whole destination with one span per row and lets the material's pass fill it from the
// source. Nothing is drawn if either side fails to resolve.
void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest,
                         std::shared_ptr<Material> material, int pass) {
    Add("Blit", source.Describe() + " -> " + dest.Describe() + " " + MatName(material) + " pass " + std::to_string(pass),
        [source, dest, material, pass](ScriptableRenderContext& c, auto&) {
            // Set before the early returns, so the destination stays the current target for later
            // commands even in a frame without pictures.
            c.currentTarget = dest;
            if (!c.pictures()) return;
            auto src = c.Resolve(source);
            auto dst = c.Resolve(dest);
            if (!src || !dst) return;
            // Reading and writing one texture: read a copy.
            std::shared_ptr<RenderTexture> from = src;
            // Without the copy, pixels already written would be read back as source by later ones
            // in the same pass.
            if (src == dst) {
                from = std::make_shared<RenderTexture>(src->descriptor());
                from->pixels() = src->pixels();
            }
            PassInput in;
            in.target = {dst->pixels().data(), dst->width(), dst->height()};
            in.material = material.get();
            in.source = from.get();
            const float dw = float(dst->width()), dh = float(dst->height());
            in.covered.reserve(size_t(dst->height()));
            // Each span starts at the centre of its first pixel and steps one pixel in u, while v
            // stays fixed along the row. For a width of 4, u runs 0.125, 0.375, 0.625, 0.875.
            for (int y = 0; y < dst->height(); ++y)
                in.covered.push_back({y, 0, dst->width(), 0.5f / dw, (float(y) + 0.5f) / dh, 1.0f / dw, 0});
            PassPrograms::Run(material ? material->shaderName() : std::string(), pass, in);
        });
}

void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& d) {
    Add("GetTemporaryRT", Name(id) + " " + std::to_string(d.width) + "x" + std::to_string(d.height),
        [id, d](ScriptableRenderContext& c, auto&) { c.GetTemporary(id, d); });
}

// Builds a descriptor and forwards, so both overloads log and allocate in the same way.
void CommandBuffer::GetTemporaryRT(int id, int width, int height, int depthBits, FilterMode filter,
                                   RenderTextureFormat format) {
    RenderTextureDescriptor d(width, height, format, depthBits);
    d.filterMode = filter;
    GetTemporaryRT(id, d);
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
    Add("ReleaseTemporaryRT", Name(id), [id](ScriptableRenderContext& c, auto&) { c.ReleaseTemporary(id); });
}

void CommandBuffer::BeginSample(const std::string& name) { Add("BeginSample", name); }
void CommandBuffer::EndSample(const std::string& name) { Add("EndSample", name); }
void CommandBuffer::DisableScissorRect() { Add("DisableScissorRect", ""); }

// Settings are copied into the closure, and the choice of renderers is left to the context at
// execution. This is the one command that fills the drawn list for the log.
void CommandBuffer::DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) {
    std::string args = "queue " + std::to_string(filtering.renderQueueRange.lowerBound) + ".." +
                       std::to_string(filtering.renderQueueRange.upperBound) + " layers " +
                       std::to_string(filtering.layerMask) + " tags";
    for (int id : drawing.shaderTagIds) args += " " + Name(id);
    Add("DrawRenderers", args, [drawing, filtering](ScriptableRenderContext& c, std::vector<int32_t>& drawn) {
        drawn = c.DrawRenderers(drawing, filtering);
    });
}

namespace {
// Owns the buffers in both lists; a buffer sits in exactly one of them, except while it is being
// moved.
struct Pool {
    std::vector<std::unique_ptr<CommandBuffer>> free;
    std::vector<std::unique_ptr<CommandBuffer>> used;
};
Pool& P() {
    // Allocated once and never deleted, so the pool still works for code that runs during static
    // destruction.
    static Pool* p = new Pool;
    return *p;
}
}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
    Pool& p = P();
    std::unique_ptr<CommandBuffer> b;
    if (!p.free.empty()) {
        b = std::move(p.free.back());
        p.free.pop_back();
    } else {
        b = std::make_unique<CommandBuffer>();
    }
    // Cleared here as well as on release, so a buffer that was written to after its release still
    // starts empty.
    b->Clear();
    b->SetName(name);
    p.used.push_back(std::move(b));
    // The pointer stays valid when the vector grows, because only the unique_ptr moves, not the
    // buffer it owns.
    return p.used.back().get();
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    if (!buffer) return;
    Pool& p = P();
    // Matched by address, as the caller holds only a raw pointer. The search is linear in the
    // number of buffers in use.
    auto it = std::find_if(p.used.begin(), p.used.end(), [&](auto& u) { return u.get() == buffer; });
    if (it == p.used.end()) {
        Log::Error("CommandBufferPool: buffer \"" + buffer->name() + "\" released twice or not from the pool");
        return;
    }
    // Moved out before the erase, which would otherwise destroy the buffer.
    std::unique_ptr<CommandBuffer> b = std::move(*it);
    p.used.erase(it);
    b->Clear();
    p.free.push_back(std::move(b));
}

size_t CommandBufferPool::inUse() { return P().used.size(); }

void CommandBufferPool::ResetForTests() {
    // Buffers still handed out stay valid until given back.
    P().free.clear();
}

}  // namespace engine
