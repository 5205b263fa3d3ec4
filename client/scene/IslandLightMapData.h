#pragma once
// The baked-lightmap table of the island map's grid cells: when a cell's
// objects are made at run time, the scripts hand them here to get their baked
// lightmap placement back.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/scene/GridLightMapData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class IslandLightMapData : public engine::Behaviour {
public:
    static inline engine::Ref<IslandLightMapData> Instance;

    std::string gridRoot = "GridRoot";
    std::vector<std::shared_ptr<GridLightMapData>> gridlightMapLst;

    void Awake() override;
    void OnDestroy() override;

    // Places every active mesh renderer at or below go from the cell's records.
    void SetLightMapData(const std::string& key, engine::GameObject* go);
    // From the key map, else the first list entry with that key, else null.
    std::shared_ptr<GridLightMapData> GetLightMapDataByKey(const std::string& key) const;

    // Tools: capture the cells below the grid root, and place them again.
    void CollectionsGridLightMap();
    void Test();

private:
    std::unordered_map<std::string, std::shared_ptr<GridLightMapData>> _gridLightMapData;
};
