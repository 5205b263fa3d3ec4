#pragma once
// The baked lightmap placements of one island grid cell, keyed by the cell
// object's name. Record form in templates:
//   {"key": "3,0,5", "lstLightMapData": [{"goName": "Rock", "lightMapIndex": 2,
//                                        "lightmapScaleOffset": [0.5, 0.5, 0, 0.25]}]}
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "client/scene/LightMapData.h"

namespace engine {
class GameObject;
}

class GridLightMapData {
public:
    std::string key = "0,0,0";
    std::vector<LightMapData> lstLightMapData;

    GridLightMapData() = default;
    // Captures every active mesh renderer at or below the cell object: its object's name and its placement.
    GridLightMapData(std::string key, engine::GameObject* cell);

    // Builds the name map from the list; the first record of a name wins.
    void SetDicLightMapData();
    // The record of that object name, or null; the name map is built on first use.
    const LightMapData* GetLigthMapData(const std::string& name);

    // Throws std::invalid_argument naming the bad member.
    static GridLightMapData FromJson(const nlohmann::json& record);
    nlohmann::json ToJson() const;

private:
    std::unordered_map<std::string, size_t> _dicMapData;
    bool dicBuilt_ = false;
};
