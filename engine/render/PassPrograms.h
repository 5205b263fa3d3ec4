#pragma once
// What a shader pass does to pixels, on the CPU: a function registered by (shader name, pass index), called once
// per blit or mesh draw with its inputs resolved once (the values, the textures, the covered pixels), never once
// per pixel. The engine's blit and core-blit shaders copy ("_MainTex" or "_BlitTexture" at coordinate x scale +
// offset from "_BlitScaleBias"); a pass without a program copies too, with one warning per shader and pass.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class Material;
class MaterialPropertyBlock;
class Texture;

struct PassInput {
    RasterTarget target;
    std::vector<CoveredSpan> covered;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    const Texture* source = nullptr;  // a blit's source, bound as "_MainTex"
    // Looked up in the property block, then the material, then the globals.
    const Texture* GetTexture(std::string_view name) const;
    Vector4 GetVector(std::string_view name, Vector4 fallback) const;
    float GetFloat(std::string_view name, float fallback) const;
};

using PassProgram = std::function<void(const PassInput&)>;

class PassPrograms {
public:
    static void Register(std::string shaderName, int pass, PassProgram program);
    // Runs the program of (shader, pass); the copy when there is none.
    static void Run(const std::string& shaderName, int pass, const PassInput& input);
    // The copy: each covered pixel takes the source at its coordinate x scale + offset, replaced.
    static void Copy(const PassInput& input);
    static void ResetForTests();
};

}  // namespace engine
