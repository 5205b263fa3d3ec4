/*
 * Stores one component's fields as JSON values, either in a document's object or in the bag of a
 * copy. The Write overloads build a value and put it in the slot that Raw returns, in the shape
 * FieldReader expects. References are left to the encoder. Assets become names in a document, but
 * in a bag the asset itself is kept beside the values and the field holds its index.
 */
#include "engine/scene/FieldWriter.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/FieldBag.h"

namespace engine {

using nlohmann::json;

// An existing object keeps its entries and is added to; a value of another kind, such as a fresh
// null, is replaced by an empty object so that Raw can index it by key.
FieldWriter::FieldWriter(json& fields, ReferenceEncoder& refs) : fields_(&fields), refs_(refs) {
    if (!fields_->is_object()) *fields_ = json::object();
}

FieldWriter::FieldWriter(FieldBag* bag, ReferenceEncoder& refs) : bag_(bag), refs_(refs) {}

// In a document, a missing key is created with a null value and a key written before gives its old
// slot, so a second write replaces the first.
json& FieldWriter::Raw(std::string_view key) {
    if (bag_) return bag_->Add(key);
    return (*fields_)[std::string(key)];
}

void FieldWriter::Write(std::string_view key, bool v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, int32_t v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, uint32_t v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, int64_t v) { Raw(key) = v; }
// JSON numbers hold a double, which represents each finite float exactly, so FieldReader gets the
// same float back. Infinities and NaN are stored as they are, but FieldReader refuses them.
void FieldWriter::Write(std::string_view key, float v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, double v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, std::string_view v) { Raw(key) = std::string(v); }
void FieldWriter::Write(std::string_view key, Vector2 v) { Raw(key) = json::array({v.x, v.y}); }
void FieldWriter::Write(std::string_view key, Vector3 v) { Raw(key) = json::array({v.x, v.y, v.z}); }
void FieldWriter::Write(std::string_view key, Vector4 v) { Raw(key) = json::array({v.x, v.y, v.z, v.w}); }
void FieldWriter::Write(std::string_view key, Quaternion v) { Raw(key) = json::array({v.x, v.y, v.z, v.w}); }
void FieldWriter::Write(std::string_view key, Color v) { Raw(key) = json::array({v.r, v.g, v.b, v.a}); }
void FieldWriter::Write(std::string_view key, Rect v) { Raw(key) = json::array({v.x, v.y, v.width, v.height}); }
void FieldWriter::Write(std::string_view key, Vector2Int v) { Raw(key) = json::array({v.x, v.y}); }
void FieldWriter::Write(std::string_view key, Vector3Int v) { Raw(key) = json::array({v.x, v.y, v.z}); }
void FieldWriter::Write(std::string_view key, const std::vector<int32_t>& v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, const std::vector<float>& v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, const std::vector<std::string>& v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, const std::vector<Vector3>& v) {
    // Starting from array() makes an empty list come out as []; a default json would stay null,
    // which FieldReader does not accept for this type.
    json list = json::array();
    for (const Vector3& p : v) list.push_back(json::array({p.x, p.y, p.z}));
    Raw(key) = std::move(list);
}

void FieldWriter::Write(std::string_view key, const AnimationCurve& v) {
    json keys = json::array();
    // The order of the four numbers is the contract with FieldReader, which rebuilds each key by
    // position.
    for (const Keyframe& k : v.keys()) keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
    Raw(key) = std::move(keys);
}

void FieldWriter::WriteRef(std::string_view key, const Object* target) { refs_.Encode(target, Raw(key)); }

void FieldWriter::WriteAsset(std::string_view key, std::shared_ptr<Object> asset) {
    // The value is finished before the slot is fetched, so no reference from Raw is held while
    // AssetValue adds to the bag.
    json v = AssetValue(key, std::move(asset));
    Raw(key) = std::move(v);
}

void FieldWriter::WriteAssetList(std::string_view key, const std::vector<std::shared_ptr<Object>>& list) {
    json out = json::array();
    // A null or unnameable asset still adds a null entry, so the other entries keep their
    // positions.
    for (const auto& a : list) out.push_back(AssetValue(key, a));
    Raw(key) = std::move(out);
}

// Gives null for no asset, an index for a bag, or an object with names for a document.
json FieldWriter::AssetValue(std::string_view key, std::shared_ptr<Object> asset) {
    if (!asset) return nullptr;
    if (bag_) {
        // The index is taken before the push: with two assets stored, the next gets 2. The bag
        // shares ownership, so the asset stays alive until it is read back. One asset written
        // twice takes two entries.
        json index = int64_t(bag_->assets.size());
        bag_->assets.push_back(std::move(asset));
        return index;
    }
    const AssetOrigin* origin = AssetOwners::OriginOf(asset.get());
    if (!origin) {
        Log::Error("the asset '" + asset->name() + "' of field '" + std::string(key) +
                   "' was not loaded from a bundle or the resources; it is written as null");
        return nullptr;
    }
    json out = json::object();
    // Leaving out "bundle" is what makes FieldReader look in the built-in resources.
    if (!origin->bundle.empty()) out["bundle"] = origin->bundle;
    out["asset"] = origin->name;
    return out;
}

void FieldWriter::WriteRefList(std::string_view key, const std::vector<const Object*>& list) {
    json arr = json::array();
    for (const Object* o : list) {
        // A fresh value per entry, so nothing from the previous reference remains; the encoder
        // fills it and the order is kept.
        json e;
        refs_.Encode(o, e);
        arr.push_back(std::move(e));
    }
    Raw(key) = std::move(arr);
}

}  // namespace engine
