#pragma once
// Write access to one component's serialised fields, in the value forms FieldReader reads. References are written
// through an encoder: local ids for a document, a remap table for a copy.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AssetHandle.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/core/Ref.h"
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

class ReferenceEncoder {
public:
    virtual ~ReferenceEncoder() = default;
    // Writes the serialised form of a reference to `target` (null when it is null or gone).
    virtual void Encode(const Object* target, nlohmann::json& out) = 0;
};

class FieldWriter {
public:
    // `fields` is the JSON object the fields go into.
    FieldWriter(nlohmann::json& fields, ReferenceEncoder& refs);
    // Into a bag (copies).
    FieldWriter(FieldBag* bag, ReferenceEncoder& refs);

    void Write(std::string_view key, bool v);
    void Write(std::string_view key, int32_t v);
    void Write(std::string_view key, uint32_t v);
    void Write(std::string_view key, int64_t v);
    void Write(std::string_view key, float v);
    void Write(std::string_view key, double v);
    void Write(std::string_view key, std::string_view v);
    void Write(std::string_view key, const char* v) { Write(key, std::string_view(v)); }
    void Write(std::string_view key, const std::string& v) { Write(key, std::string_view(v)); }
    void Write(std::string_view key, Vector2 v);
    void Write(std::string_view key, Vector3 v);
    void Write(std::string_view key, Vector4 v);
    void Write(std::string_view key, Quaternion v);
    void Write(std::string_view key, Color v);
    void Write(std::string_view key, Rect v);
    void Write(std::string_view key, Vector2Int v);
    void Write(std::string_view key, Vector3Int v);
    void Write(std::string_view key, const std::vector<int32_t>& v);
    void Write(std::string_view key, const std::vector<float>& v);
    void Write(std::string_view key, const std::vector<std::string>& v);
    void Write(std::string_view key, const std::vector<Vector3>& v);
    void Write(std::string_view key, const AnimationCurve& v);

    template <class E>
        requires std::is_enum_v<E>
    void Write(std::string_view key, E v) {
        Write(key, static_cast<int64_t>(v));
    }
    template <class T>
    void Write(std::string_view key, const Ref<T>& v) {
        WriteRef(key, v.Get());
    }
    template <class T>
    void Write(std::string_view key, const std::vector<Ref<T>>& v) {
        std::vector<const Object*> list;
        list.reserve(v.size());
        for (auto& r : v) list.push_back(r.Get());
        WriteRefList(key, list);
    }

    // An asset is written by where it was loaded from; one that no loader gave
    // out cannot be named and is written as null (with an error line).
    template <class T>
    void Write(std::string_view key, const AssetHandle<T>& v) {
        WriteAsset(key, v.Get() ? std::shared_ptr<Object>(v.shared()) : nullptr);
    }

    template <class T>
    void Write(std::string_view key, const std::vector<AssetHandle<T>>& v) {
        std::vector<std::shared_ptr<Object>> list;
        list.reserve(v.size());
        for (auto& a : v) list.push_back(a.Get() ? std::shared_ptr<Object>(a.shared()) : nullptr);
        WriteAssetList(key, list);
    }

    template <class T>
    void Write(std::string_view key, const std::optional<std::vector<AssetHandle<T>>>& v) {
        if (!v) {
            Raw(key) = nullptr;
            return;
        }
        std::vector<std::shared_ptr<Object>> list;
        list.reserve(v->size());
        for (auto& a : *v) list.push_back(a.Get() ? std::shared_ptr<Object>(a.shared()) : nullptr);
        WriteAssetList(key, list);
    }

    // Sets a raw value (for field kinds of a component's own).
    nlohmann::json& Raw(std::string_view key);
    // The serialised form of a reference, for use inside such a raw value.
    void EncodeRaw(const Object* target, nlohmann::json& out) { refs_.Encode(target, out); }

private:
    void WriteRef(std::string_view key, const Object* target);
    void WriteAsset(std::string_view key, std::shared_ptr<Object> asset);
    void WriteAssetList(std::string_view key, const std::vector<std::shared_ptr<Object>>& list);
    nlohmann::json AssetValue(std::string_view key, std::shared_ptr<Object> asset);
    void WriteRefList(std::string_view key, const std::vector<const Object*>& list);

    nlohmann::json* fields_ = nullptr;
    FieldBag* bag_ = nullptr;
    ReferenceEncoder& refs_;
};

}  // namespace engine
