#pragma once
// A material: a shader by name, a render queue, typed shader values and local
// keywords.
//
// Record (every key optional; other keys are ignored):
//   {"shader": "UI/Overlay", "renderQueue": 3000,
//    "floats": {"_Stencil": 2}, "ints": {"_Mode": 1},
//    "colors": {"_Color": [1, 0, 0, 1]}, "vectors": {"_MainTex_ST": [1, 1, 0, 0]},
//    "keywords": ["_EMISSION"]}
// Colours and vectors take 3 or 4 numbers (a missing w is 1 for colours, 0 for vectors).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"
#include "engine/content/ShaderProperties.h"
#include "engine/content/Texture.h"

namespace engine {

class Shader;

class Material : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Material;
    Material();
    explicit Material(nlohmann::json record);
    int classId() const override { return kClassId; }

    static std::shared_ptr<Material> Create(std::string shaderName);
    static std::shared_ptr<Material> Create(const std::shared_ptr<Shader>& shader);
    // A copy keeping the values, keywords, queue and name.
    static std::shared_ptr<Material> CreateCopy(const Material& source);

    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string name);
    void SetShader(const std::shared_ptr<Shader>& shader);
    // The registered shader of that name, or null (one warning per unknown name).
    Shader* shader() const;
    int passCount() const;

    // The shader's queue unless set; -1 goes back to the shader's.
    int renderQueue() const;
    void SetRenderQueue(int q) { renderQueue_ = q; }

    ShaderProperties& values() { return values_; }
    const ShaderProperties& values() const { return values_; }
    bool HasProperty(int id) const { return values_.Has(id) || (id == MainTexId() && mainTexture); }
    bool HasProperty(std::string_view name) const { return HasProperty(ShaderProperties::PropertyToID(name)); }
    bool HasFloat(int id) const { return values_.HasFloat(id); }
    bool HasInt(int id) const { return values_.HasInt(id); }
    bool HasColor(int id) const { return values_.HasColor(id); }
    bool HasVector(int id) const { return values_.HasVector(id); }
    bool HasMatrix(int id) const { return values_.HasMatrix(id); }
    bool HasTexture(int id) const { return id == MainTexId() ? mainTexture != nullptr : values_.HasTexture(id); }

    void SetFloat(int id, float v) { values_.SetFloat(id, v); }
    void SetInt(int id, int32_t v) { values_.SetInt(id, v); }
    void SetColor(int id, Color c) { values_.SetColor(id, c); }
    void SetVector(int id, Vector4 v) { values_.SetVector(id, v); }
    void SetMatrix(int id, const Matrix4x4& m) { values_.SetMatrix(id, m); }
    void SetTexture(int id, std::shared_ptr<Texture> t);
    float GetFloat(int id) const { return values_.GetFloat(id); }
    int32_t GetInt(int id) const { return values_.GetInt(id); }
    Color GetColor(int id) const { return values_.GetColor(id); }
    Vector4 GetVector(int id) const { return values_.GetVector(id); }
    Matrix4x4 GetMatrix(int id) const { return values_.GetMatrix(id); }
    std::shared_ptr<Texture> GetTexture(int id) const;

    // The same by name.
    bool HasFloat(std::string_view n) const { return HasFloat(Id(n)); }
    bool HasInt(std::string_view n) const { return HasInt(Id(n)); }
    bool HasColor(std::string_view n) const { return HasColor(Id(n)); }
    bool HasVector(std::string_view n) const { return HasVector(Id(n)); }
    bool HasMatrix(std::string_view n) const { return HasMatrix(Id(n)); }
    bool HasTexture(std::string_view n) const { return HasTexture(Id(n)); }
    void SetFloat(std::string_view n, float v) { SetFloat(Id(n), v); }
    void SetInt(std::string_view n, int32_t v) { SetInt(Id(n), v); }
    void SetColor(std::string_view n, Color c) { SetColor(Id(n), c); }
    void SetVector(std::string_view n, Vector4 v) { SetVector(Id(n), v); }
    void SetMatrix(std::string_view n, const Matrix4x4& m) { SetMatrix(Id(n), m); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { SetTexture(Id(n), std::move(t)); }
    float GetFloat(std::string_view n) const { return GetFloat(Id(n)); }
    int32_t GetInt(std::string_view n) const { return GetInt(Id(n)); }
    Color GetColor(std::string_view n) const { return GetColor(Id(n)); }
    Vector4 GetVector(std::string_view n) const { return GetVector(Id(n)); }
    Matrix4x4 GetMatrix(std::string_view n) const { return GetMatrix(Id(n)); }
    std::shared_ptr<Texture> GetTexture(std::string_view n) const { return GetTexture(Id(n)); }

    void EnableKeyword(std::string_view k) { keywords_.Enable(k); }
    void DisableKeyword(std::string_view k) { keywords_.Disable(k); }
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.IsEnabled(k); }
    const std::vector<std::string>& shaderKeywords() const { return keywords_.list(); }

    // The texture the material draws with ("_MainTex").
    std::shared_ptr<Texture> mainTexture;
    static int MainTexId();

private:
    static int Id(std::string_view n) { return ShaderProperties::PropertyToID(n); }
    void ReadRecord();
    std::string shaderName_;
    int renderQueue_ = -1;
    ShaderProperties values_;
    ShaderKeywords keywords_;
    // A shader held when set as one; the registry otherwise.
    std::shared_ptr<Shader> heldShader_;
    mutable Shader* cachedShader_ = nullptr;
    mutable uint64_t cachedVersion_ = 0;
};

}  // namespace engine
