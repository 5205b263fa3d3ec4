#pragma once
// Read access to one component's serialised fields (the "fields" object of a template document, or the fields a
// copy takes from its original). Every Read leaves `out` as it is when the field is absent; a value of the wrong
// kind, out of range, or a reference that does not resolve raises TemplateError naming the field.
//
// Value forms: bool; integers; numbers (floats must fit a float); strings; Vector2/Vector2Int [x, y];
// Vector3/Vector3Int [x, y, z]; Vector4/Quaternion [x, y, z, w]; Color [r, g, b, a]; Rect [x, y, width, height];
// enums as their integer; lists as arrays; animation curves as a list of keys [time, value, inTangent, outTangent]. References: null, or {"ref": <local id>} naming an object or a component
// of the same document. Assets (AssetHandle fields): null, {"asset": "<resource path>"} for a built-in resource,
// or {"bundle": "<bundle name>", "asset": "<entry name>"} for an asset of a loaded bundle, loaded when the fields
// are read; the component then holds it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AssetHandle.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {

struct FieldBag;

namespace detail {
// [a, b, ...] of exactly `n` finite numbers that fit a float (every vector, colour and rect form).
bool ReadFloatList(const nlohmann::json& v, size_t n, float* out);
}  // namespace detail

// Turns a serialised reference into the object it names (a file's local ids, or a copy's remap table).
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // Null for a null reference or an object that is gone; throws TemplateError for one that cannot resolve.
    virtual Object* Resolve(const nlohmann::json& value) const = 0;
};

class FieldReader {
public:
    // `fields` may be null (no fields). `where` prefixes error messages.
    FieldReader(const nlohmann::json* fields, const ReferenceResolver& refs, std::string where);
    // From a bag (copies).
    FieldReader(const FieldBag* bag, const ReferenceResolver& refs);

    bool Has(std::string_view key) const;
    // The raw value, or null when absent (for field kinds of a component's own).
    const nlohmann::json* Raw(std::string_view key) const;

    void Read(std::string_view key, bool& out) const;
    void Read(std::string_view key, int32_t& out) const;
    void Read(std::string_view key, uint32_t& out) const;
    void Read(std::string_view key, int64_t& out) const;
    void Read(std::string_view key, float& out) const;
    void Read(std::string_view key, double& out) const;
    void Read(std::string_view key, std::string& out) const;
    void Read(std::string_view key, Vector2& out) const;
    void Read(std::string_view key, Vector3& out) const;
    void Read(std::string_view key, Vector4& out) const;
    void Read(std::string_view key, Quaternion& out) const;
    void Read(std::string_view key, Color& out) const;
    void Read(std::string_view key, Rect& out) const;
    void Read(std::string_view key, Vector2Int& out) const;
    void Read(std::string_view key, Vector3Int& out) const;
    void Read(std::string_view key, std::vector<int32_t>& out) const;
    void Read(std::string_view key, std::vector<float>& out) const;
    void Read(std::string_view key, std::vector<std::string>& out) const;
    void Read(std::string_view key, std::vector<Vector3>& out) const;
    void Read(std::string_view key, AnimationCurve& out) const;

    template <class E>
        requires std::is_enum_v<E>
    void Read(std::string_view key, E& out) const {
        int64_t v = static_cast<int64_t>(out);
        ReadEnum(key, v);
        out = static_cast<E>(v);
    }

    template <class T>
    void Read(std::string_view key, Ref<T>& out) const {
        bool present = false;
        Object* o = ReadRef(key, present);
        if (!present) return;
        out = Cast<T>(o, key);
    }
    template <class T>
    void Read(std::string_view key, std::vector<Ref<T>>& out) const {
        bool present = false;
        std::vector<Object*> list = ReadRefList(key, present);
        if (!present) return;
        out.clear();
        out.reserve(list.size());
        for (Object* o : list) out.emplace_back(Cast<T>(o, key));
    }

    template <class T>
    void Read(std::string_view key, AssetHandle<T>& out) const {
        bool present = false;
        std::shared_ptr<Object> o = ReadAsset(key, present, std::type_index(typeid(T)));
        if (!present) return;
        T* t = o ? dynamic_cast<T*>(o.get()) : nullptr;
        if (o && !t) {
            const Object& found = *o;
            FailRefType(key, typeid(T).name(), typeid(found).name());
        }
        out = t ? AssetHandle<T>(std::shared_ptr<T>(std::move(o), t)) : AssetHandle<T>();
    }

    // A list of assets; null reads as an empty list, entries may be null.
    template <class T>
    void Read(std::string_view key, std::vector<AssetHandle<T>>& out) const {
        std::optional<std::vector<AssetHandle<T>>> list;
        bool present = Raw(key) != nullptr;
        if (!present) return;
        Read(key, list);
        out = list ? std::move(*list) : std::vector<AssetHandle<T>>();
    }

    // A list of assets that may itself be missing: null reads as no list, entries may be null.
    template <class T>
    void Read(std::string_view key, std::optional<std::vector<AssetHandle<T>>>& out) const {
        bool present = false, isNull = false;
        std::vector<std::shared_ptr<Object>> list = ReadAssetList(key, present, isNull, std::type_index(typeid(T)));
        if (!present) return;
        if (isNull) {
            out.reset();
            return;
        }
        out.emplace();
        out->reserve(list.size());
        for (auto& o : list) {
            T* t = o ? dynamic_cast<T*>(o.get()) : nullptr;
            if (o && !t) {
                const Object& found = *o;
                FailRefType(key, typeid(T).name(), typeid(found).name());
            }
            out->push_back(t ? AssetHandle<T>(std::shared_ptr<T>(std::move(o), t)) : AssetHandle<T>());
        }
    }

    // A reference inside the raw value of field `key` (a record of a component's own kind), resolved as a
    // reference field is; raises TemplateError naming the field when it cannot resolve.
    Object* ResolveRaw(std::string_view key, const nlohmann::json& value) const;

    // Raises TemplateError for this component's field `key`.
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;

private:
    template <class T>
    T* Cast(Object* o, std::string_view key) const {
        if (!o) return nullptr;
        T* t = dynamic_cast<T*>(o);
        if (!t) {
            const Object& found = *o;
            FailRefType(key, typeid(T).name(), typeid(found).name());
        }
        return t;
    }
    void ReadEnum(std::string_view key, int64_t& out) const;
    Object* ReadRef(std::string_view key, bool& present) const;
    std::shared_ptr<Object> ReadAsset(std::string_view key, bool& present, std::type_index type) const;
    std::shared_ptr<Object> ReadAssetValue(std::string_view key, const nlohmann::json& v, std::type_index type) const;
    std::vector<std::shared_ptr<Object>> ReadAssetList(std::string_view key, bool& present, bool& isNull,
                                                       std::type_index type) const;
    std::vector<Object*> ReadRefList(std::string_view key, bool& present) const;
    [[noreturn]] void FailRefType(std::string_view key, const char* wanted, const char* found) const;

    const nlohmann::json* fields_ = nullptr;
    const FieldBag* bag_ = nullptr;
    const ReferenceResolver& refs_;
    std::string where_;
};

}  // namespace engine
