/*
 * Holds one set of shader property overrides and passes reads and writes on to a ShaderProperties
 * store. Scalars, colors, vectors, matrices and textures can be reached by integer id or by name;
 * a name overload turns its name into an id through Id and calls the id overload, so both forms
 * reach the same entry. The store is also open through values(), and changes made there show up in
 * the getters here, since there is no second copy.
 */
#pragma once
// Values that override a renderer's materials for that renderer only. A
// renderer keeps its own copy of the block set on it.
#include <string_view>

#include "engine/content/ShaderProperties.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void Clear() { values_.Clear(); }
    bool isEmpty() const { return values_.empty(); }
    // The reference points into this block, so it must not be used after the block is gone.
    ShaderProperties& values() { return values_; }
    const ShaderProperties& values() const { return values_; }

    bool HasProperty(int id) const { return values_.Has(id); }
    bool HasFloat(int id) const { return values_.HasFloat(id); }
    bool HasInt(int id) const { return values_.HasInt(id); }
    bool HasColor(int id) const { return values_.HasColor(id); }
    bool HasVector(int id) const { return values_.HasVector(id); }
    bool HasMatrix(int id) const { return values_.HasMatrix(id); }
    bool HasTexture(int id) const { return values_.HasTexture(id); }
    void SetFloat(int id, float v) { values_.SetFloat(id, v); }
    void SetInt(int id, int32_t v) { values_.SetInt(id, v); }
    void SetColor(int id, Color c) { values_.SetColor(id, c); }
    void SetVector(int id, Vector4 v) { values_.SetVector(id, v); }
    void SetMatrix(int id, const Matrix4x4& m) { values_.SetMatrix(id, m); }
    // Taken by value and moved on, which spares a reference count change; a caller that passes a
    // copy keeps its own reference.
    void SetTexture(int id, std::shared_ptr<Texture> t) { values_.SetTexture(id, std::move(t)); }
    // Float arrays have id overloads only, so a caller with a name gets the id from
    // ShaderProperties::PropertyToID first. Passing an rvalue avoids copying the elements.
    void SetFloatArray(int id, std::vector<float> v) { values_.SetFloatArray(id, std::move(v)); }
    float GetFloat(int id) const { return values_.GetFloat(id); }
    int32_t GetInt(int id) const { return values_.GetInt(id); }
    Color GetColor(int id) const { return values_.GetColor(id); }
    Vector4 GetVector(int id) const { return values_.GetVector(id); }
    Matrix4x4 GetMatrix(int id) const { return values_.GetMatrix(id); }
    std::shared_ptr<Texture> GetTexture(int id) const { return values_.GetTexture(id); }
    std::vector<float> GetFloatArray(int id) const { return values_.GetFloatArray(id); }

    // The name is looked up again on every call, so code that touches the same property often can
    // get the id once and use the id overloads.
    bool HasProperty(std::string_view n) const { return HasProperty(Id(n)); }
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

private:
    static int Id(std::string_view n) { return ShaderProperties::PropertyToID(n); }
    ShaderProperties values_;
};

}  // namespace engine
