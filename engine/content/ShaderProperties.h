#pragma once
// Typed shader values by property id, shared by materials, property blocks and
// the global values. Names are interned once: the same name always gives the
// same id, for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture;

enum class ShaderPropertyKind : uint8_t { Float, Int, Color, Vector, Matrix, Texture, FloatArray };

class ShaderProperties {
public:
    // Interning (main thread). Ids start at 1; 0 is no property.
    static int PropertyToID(std::string_view name);
    static const std::string& IDToName(int id);

    struct Value {
        ShaderPropertyKind kind = ShaderPropertyKind::Float;
        int32_t i = 0;
        Vector4 v;  // a float in x; colours as (r, g, b, a)
        Matrix4x4 m;
        std::shared_ptr<Texture> texture;
        std::vector<float> array;
    };

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    void Remove(int id);
    const Value* Find(int id) const;

    // Floats and ints read each other, as do colours and vectors.
    bool Has(int id) const { return Find(id) != nullptr; }
    bool HasFloat(int id) const;
    bool HasInt(int id) const;
    bool HasColor(int id) const;
    bool HasVector(int id) const;
    bool HasMatrix(int id) const;
    bool HasTexture(int id) const;

    void SetFloat(int id, float v);
    void SetInt(int id, int32_t v);
    void SetColor(int id, Color c);
    void SetVector(int id, Vector4 v);
    void SetMatrix(int id, const Matrix4x4& m);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetFloatArray(int id, std::vector<float> v);

    // Absent values read as 0, clear, zero, identity, null, empty.
    float GetFloat(int id) const;
    int32_t GetInt(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    Matrix4x4 GetMatrix(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::vector<float> GetFloatArray(int id) const;

    // Every value, by id: later tables win.
    void CopyFrom(const ShaderProperties& other) { entries_ = other.entries_; }
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& e : entries_) f(e.first, e.second);
    }

private:
    Value& Slot(int id, ShaderPropertyKind kind);
    std::vector<std::pair<int, Value>> entries_;  // sorted by id
};

// The keywords a material or the globals have switched on.
class ShaderKeywords {
public:
    void Enable(std::string_view k);
    void Disable(std::string_view k);
    bool IsEnabled(std::string_view k) const;
    const std::vector<std::string>& list() const { return list_; }
    void Clear() { list_.clear(); }

private:
    std::vector<std::string> list_;  // in the order switched on
};

}  // namespace engine
