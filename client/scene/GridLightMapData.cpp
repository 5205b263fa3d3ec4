/*
 * Holds the baked lightmap placements of one grid cell and finds them by object name. Records
 * enter the list from the cell's live renderers, from JSON, or by direct changes to the public
 * list. Lookups go through a separate map from name to list position, built when first needed and
 * rebuilt when it no longer fits the list. The list is therefore the single source of truth:
 * ToJson writes from it, and the map is never saved.
 */
#include "client/scene/GridLightMapData.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Renderers.h"

// A null cell gives a keyed but empty table. The name map is not built here, so the first lookup
// or an explicit SetDicLightMapData does it.
GridLightMapData::GridLightMapData(std::string k, engine::GameObject* cell) : key(std::move(k)) {
    if (!cell) return;
    for (engine::MeshRenderer* r : cell->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        LightMapData d;
        d.goName = r->gameObject()->name();
        d.lightMapIndex = r->lightmapIndex();
        d.lightmapScaleOffset = r->lightmapScaleOffset();
        lstLightMapData.push_back(std::move(d));
    }
}

void GridLightMapData::SetDicLightMapData() {
    _dicMapData.clear();
    // Stores positions, not pointers, so a regrown list leaves no dangling entries. For the names
    // Rock, Tree, Rock the map holds Rock at 0 and Tree at 1; the third record stays in the list
    // but is not reached by name.
    for (size_t i = 0; i < lstLightMapData.size(); ++i) _dicMapData.try_emplace(lstLightMapData[i].goName, i);
    dicBuilt_ = true;
}

const LightMapData* GridLightMapData::GetLigthMapData(const std::string& name) {
    // The list may have changed since the map was built (scripts replace it).
    if (!dicBuilt_) SetDicLightMapData();
    auto it = _dicMapData.find(name);
    // A remembered position counts only if it is still inside the list and the record there still
    // bears this name. If the list shrinks from five records to two, an old position 4 fails the
    // range test before it is used as an index.
    if (it == _dicMapData.end() || it->second >= lstLightMapData.size() || lstLightMapData[it->second].goName != name) {
        // An unknown name also lands here, so each miss costs a full pass over the list.
        SetDicLightMapData();
        it = _dicMapData.find(name);
        if (it == _dicMapData.end()) return nullptr;
    }
    // Points into the list itself, so the result must not be kept across a change to the list.
    return &lstLightMapData[it->second];
}

namespace {
float Number(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) throw std::invalid_argument(std::string(what) + " is not a number");
    const double d = v.get<double>();
    // The limit lies just under the largest float, so the narrowing below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) throw std::invalid_argument(std::string(what) + " is out of range");
    return float(d);
}
}  // namespace

GridLightMapData GridLightMapData::FromJson(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("a cell record is not an object");
    // Members absent from the record keep their defaults, such as the key "0,0,0" or an index of
    // 0; a member of the wrong type throws instead.
    GridLightMapData g;
    if (auto it = record.find("key"); it != record.end()) {
        if (!it->is_string()) throw std::invalid_argument("key is not a string");
        g.key = it->get<std::string>();
    }
    if (auto it = record.find("lstLightMapData"); it != record.end() && !it->is_null()) {
        if (!it->is_array()) throw std::invalid_argument("lstLightMapData is not a list");
        for (const nlohmann::json& e : *it) {
            if (!e.is_object()) throw std::invalid_argument("a lightmap record is not an object");
            LightMapData d;
            if (auto f = e.find("goName"); f != e.end()) {
                if (!f->is_string()) throw std::invalid_argument("goName is not a string");
                d.goName = f->get<std::string>();
            }
            if (auto f = e.find("lightMapIndex"); f != e.end()) {
                // A number written as 2.0 is parsed as floating point and refused, even though its
                // value is whole.
                if (!f->is_number_integer() || f->get<int64_t>() < INT32_MIN || f->get<int64_t>() > INT32_MAX)
                    throw std::invalid_argument("lightMapIndex is not a 32-bit integer");
                d.lightMapIndex = int32_t(f->get<int64_t>());
            }
            if (auto f = e.find("lightmapScaleOffset"); f != e.end()) {
                if (!f->is_array() || f->size() != 4) throw std::invalid_argument("lightmapScaleOffset needs four numbers");
                d.lightmapScaleOffset = engine::Vector4(Number((*f)[0], "lightmapScaleOffset"), Number((*f)[1], "lightmapScaleOffset"),
                                                        Number((*f)[2], "lightmapScaleOffset"), Number((*f)[3], "lightmapScaleOffset"));
            }
            g.lstLightMapData.push_back(std::move(d));
        }
    }
    return g;
}

nlohmann::json GridLightMapData::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const LightMapData& d : lstLightMapData)
        list.push_back({{"goName", d.goName},
                        {"lightMapIndex", d.lightMapIndex},
                        {"lightmapScaleOffset",
                         {d.lightmapScaleOffset.x, d.lightmapScaleOffset.y, d.lightmapScaleOffset.z, d.lightmapScaleOffset.w}}});
    return {{"key", key}, {"lstLightMapData", std::move(list)}};
}
