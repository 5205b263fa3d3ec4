#include "engine/ui/Renderers.h"

#include "engine/ui/SortingLayer.h"

namespace engine {

void Renderer::SetSortingLayerID(int32_t id) { sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0; }
std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Renderer::SetSortingLayerName(const std::string& name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

namespace {
struct Globals {
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Matrix4x4> matrices;
    std::map<std::string, std::vector<float>> arrays;
};
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

void ShaderGlobals::SetGlobalFloat(const std::string& name, float v) { G().floats[name] = v; }
void ShaderGlobals::SetGlobalVector(const std::string& name, Vector4 v) { G().vectors[name] = v; }
void ShaderGlobals::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) { G().matrices[name] = m; }
void ShaderGlobals::SetGlobalFloatArray(const std::string& name, std::vector<float> v) { G().arrays[name] = std::move(v); }
bool ShaderGlobals::HasGlobal(const std::string& name) {
    return G().floats.count(name) || G().vectors.count(name) || G().matrices.count(name) || G().arrays.count(name);
}
float ShaderGlobals::GetGlobalFloat(const std::string& name) {
    auto it = G().floats.find(name);
    return it == G().floats.end() ? 0.0f : it->second;
}
Vector4 ShaderGlobals::GetGlobalVector(const std::string& name) {
    auto it = G().vectors.find(name);
    return it == G().vectors.end() ? Vector4{} : it->second;
}
Matrix4x4 ShaderGlobals::GetGlobalMatrix(const std::string& name) {
    auto it = G().matrices.find(name);
    return it == G().matrices.end() ? Matrix4x4::identity : it->second;
}
std::vector<float> ShaderGlobals::GetGlobalFloatArray(const std::string& name) {
    auto it = G().arrays.find(name);
    return it == G().arrays.end() ? std::vector<float>{} : it->second;
}
void ShaderGlobals::ResetForTests() { G() = Globals{}; }

Matrix4x4 GPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture) {
    // Depth from -1..1 to 0..1; a texture target is drawn upside down.
    Matrix4x4 m = projection;
    for (int c = 0; c < 4; ++c) m(2, c) = 0.5f * (projection(2, c) + projection(3, c));
    if (renderIntoTexture)
        for (int c = 0; c < 4; ++c) m(1, c) = -m(1, c);
    return m;
}

}  // namespace engine
