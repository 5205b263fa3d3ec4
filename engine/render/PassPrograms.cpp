/*
 * Finds the function registered for a shader pass and calls it with the pass's inputs, or copies
 * the source texture when there is none. Programs sit in one process-wide map, and a function
 * reads its textures, vectors and floats back through the input, where the property block
 * overrides the material. The copy walks the covered spans and samples the texture once per pixel.
 */
#include "engine/render/PassPrograms.h"

#include <map>
#include <set>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Shader.h"
#include "engine/core/Log.h"
#include "engine/render/CanvasPainter.h"
#include "engine/ui/Renderers.h"

namespace engine {

namespace {
struct State {
    // Keyed by shader name and pass index; Run takes index -1 as the program for passes without
    // their own.
    std::map<std::pair<std::string, int>, PassProgram> programs;
    std::set<std::pair<std::string, int>> warned;
};
State& S() {
    static State* s = new State;
    return *s;
}
}  // namespace

const Texture* PassInput::GetTexture(std::string_view name) const {
    const int id = ShaderProperties::PropertyToID(name);
    if (block && block->values().HasTexture(id)) return block->values().GetTexture(id).get();
    // A blit's source outranks the material's own _MainTex, but a block that sets the name still
    // wins.
    if (name == "_MainTex" && source) return source;
    if (material && material->HasTexture(id)) return material->GetTexture(id).get();
    return ShaderGlobals::GetGlobalTexture(id).get();
}

Vector4 PassInput::GetVector(std::string_view name, Vector4 fallback) const {
    const int id = ShaderProperties::PropertyToID(name);
    if (block && block->values().HasVector(id)) return block->values().GetVector(id);
    if (material && material->HasVector(id)) return material->GetVector(id);
    return fallback;
}

float PassInput::GetFloat(std::string_view name, float fallback) const {
    const int id = ShaderProperties::PropertyToID(name);
    if (block && block->values().HasFloat(id)) return block->values().GetFloat(id);
    if (material && material->HasFloat(id)) return material->GetFloat(id);
    return fallback;
}

void PassPrograms::Register(std::string shaderName, int pass, PassProgram program) {
    S().programs[{std::move(shaderName), pass}] = std::move(program);
}

void PassPrograms::Copy(const PassInput& in) {
    if (!in.target.valid()) return;
    const Texture* src = in.GetTexture("_BlitTexture");
    if (!src) src = in.GetTexture("_MainTex");
    const RasterTexture tex = CanvasPainter::View(src);
    if (!tex.valid()) return;
    const Vector4 sb = in.GetVector("_BlitScaleBias", Vector4(1, 1, 0, 0));
    for (const CoveredSpan& s : in.covered) {
        if (s.y < 0 || s.y >= in.target.height) continue;
        uint8_t* row = in.target.pixels + size_t(s.y) * size_t(in.target.width) * 4;
        for (int x = std::max(0, s.x0); x < std::min(s.x1, in.target.width); ++x) {
            // Counted from the unclipped start, so a span from -2 begins at pixel 0 with k = 2 and
            // keeps its coordinates.
            const float k = float(x - s.x0);
            // x and y scale, z and w shift: scale 0.5 with offset 0.5 takes u 0.5 to 0.75.
            const float u = (s.u + k * s.du) * sb.x + sb.z, v = (s.v + k * s.dv) * sb.y + sb.w;
            const Color32 c = Rasterizer::Sample(tex, u, v);
            uint8_t* d = row + size_t(x) * 4;
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
    }
}

void PassPrograms::Run(const std::string& shaderName, int pass, const PassInput& input) {
    State& s = S();
    // These names copy before the lookup, so a program registered under them is not called.
    if (shaderName.empty() || shaderName == Shader::kBlitName || shaderName == Shader::kCoreBlitName)
        return Copy(input);
    auto it = s.programs.find({shaderName, pass});
    if (it == s.programs.end()) it = s.programs.find({shaderName, -1});
    if (it != s.programs.end()) {
        // The copy keeps the function alive even if the program replaces the entry under its own
        // key.
        const PassProgram program = it->second;  // a program may register others
        program(input);
        return;
    }
    if (s.warned.insert({shaderName, pass}).second)
        Log::Warning("Render pipeline: no pass program for shader \"" + shaderName + "\" pass " +
                     std::to_string(pass) + "; the pass copies");
    Copy(input);
}

void PassPrograms::ResetForTests() {
    S().programs.clear();
    S().warned.clear();
}

}  // namespace engine
