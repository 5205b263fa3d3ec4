#include "engine/scene/FieldWriter.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/FieldBag.h"

namespace engine {

using nlohmann::json;

FieldWriter::FieldWriter(json& fields, ReferenceEncoder& refs) : fields_(&fields), refs_(refs) {
    if (!fields_->is_object()) *fields_ = json::object();
}

FieldWriter::FieldWriter(FieldBag* bag, ReferenceEncoder& refs) : bag_(bag), refs_(refs) {}

json& FieldWriter::Raw(std::string_view key) {
    if (bag_) return bag_->Add(key);
    return (*fields_)[std::string(key)];
}

void FieldWriter::Write(std::string_view key, bool v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, int32_t v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, uint32_t v) { Raw(key) = v; }
void FieldWriter::Write(std::string_view key, int64_t v) { Raw(key) = v; }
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

void FieldWriter::WriteRef(std::string_view key, const Object* target) { refs_.Encode(target, Raw(key)); }

void FieldWriter::WriteAsset(std::string_view key, std::shared_ptr<Object> asset) {
    json& out = Raw(key);
    if (!asset) {
        out = nullptr;
        return;
    }
    if (bag_) {
        out = int64_t(bag_->assets.size());
        bag_->assets.push_back(std::move(asset));
        return;
    }
    const AssetOrigin* origin = AssetOwners::OriginOf(asset.get());
    if (!origin) {
        Log::Error("the asset '" + asset->name() + "' of field '" + std::string(key) +
                   "' was not loaded from a bundle or the resources; it is written as null");
        out = nullptr;
        return;
    }
    out = json::object();
    if (!origin->bundle.empty()) out["bundle"] = origin->bundle;
    out["asset"] = origin->name;
}

void FieldWriter::WriteAssetList(std::string_view key, std::vector<std::shared_ptr<Object>> list) {
    // Each element takes the single asset's form; the list is put together afterwards.
    json arr = json::array();
    for (auto& asset : list) {
        WriteAsset(key, std::move(asset));
        arr.push_back(std::move(Raw(key)));
    }
    Raw(key) = std::move(arr);
}

void FieldWriter::WriteRefList(std::string_view key, const std::vector<const Object*>& list) {
    json arr = json::array();
    for (const Object* o : list) {
        json e;
        refs_.Encode(o, e);
        arr.push_back(std::move(e));
    }
    Raw(key) = std::move(arr);
}

}  // namespace engine
