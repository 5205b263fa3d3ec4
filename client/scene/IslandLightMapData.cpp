/*
 * Gives renderers made at run time their baked lightmap placement back, cell by cell. Awake
 * indexes the cell list by key, and SetLightMapData then finds the cell and matches each renderer
 * to a record by object name. The list and the key map share ownership of the cells, and both are
 * emptied on destruction. CollectionsGridLightMap fills the list from the scene, and Test applies
 * it to the same objects.
 */
#include "client/scene/IslandLightMapData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Renderers.h"

void IslandLightMapData::Awake() {
    Instance = this;
    for (const auto& cell : gridlightMapLst) {
        // Empty list entries are tolerated here and in the key lookup.
        if (!cell) continue;
        cell->SetDicLightMapData();
        // Keys are unique in a well-made table; a repeated one keeps its first cell.
        if (!_gridLightMapData.try_emplace(cell->key, cell).second)
            engine::Log::Error("[IslandLightMapData]repeated cell key: " + cell->key, this);
    }
}

void IslandLightMapData::OnDestroy() {
    gridlightMapLst.clear();
    _gridLightMapData.clear();
    // Another instance may have taken the slot in its own Awake; clearing it unconditionally would
    // drop that one.
    if (Instance.Get() == this) Instance = nullptr;
}

std::shared_ptr<GridLightMapData> IslandLightMapData::GetLightMapDataByKey(const std::string& key) const {
    if (auto it = _gridLightMapData.find(key); it != _gridLightMapData.end()) return it->second;
    // Cells put in the list after Awake are not in the key map, so they are found by this scan.
    for (const auto& cell : gridlightMapLst)
        if (cell && cell->key == key) return cell;
    return nullptr;
}

void IslandLightMapData::SetLightMapData(const std::string& key, engine::GameObject* go) {
    std::shared_ptr<GridLightMapData> cell = GetLightMapDataByKey(key);
    if (!cell || !go) return;
    for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const std::string& name = r->gameObject()->name();
        // A renderer without a record is logged and keeps the placement it had; the others are
        // still served.
        if (const LightMapData* d = cell->GetLigthMapData(name)) {
            r->SetLightmapIndex(d->lightMapIndex);
            r->SetLightmapScaleOffset(d->lightmapScaleOffset);
        } else {
            engine::Log::Error("【不存在的格子光照数据】 : " + key + " , " + name);
        }
    }
}

void IslandLightMapData::CollectionsGridLightMap() {
    gridlightMapLst.clear();
    engine::GameObject* root = engine::GameObject::Find(gridRoot);
    if (!root) return;
    // Walks a copy of the child list. Each child's name becomes its cell's key, which Test later
    // passes back for the same child.
    for (engine::Transform* child : std::vector<engine::Transform*>(root->transform()->children()))
        gridlightMapLst.push_back(std::make_shared<GridLightMapData>(child->gameObject()->name(), child->gameObject()));
}

void IslandLightMapData::Test() {
    engine::GameObject* root = engine::GameObject::Find(gridRoot);
    if (!root) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(root->transform()->children()))
        SetLightMapData(child->gameObject()->name(), child->gameObject());
}
