#pragma once
// Fills a content object with N copies of one item template and has the scripts fill each copy; no scrolling or
// virtualisation. Templates come by name (from the shared template pools) or by index into its own list. Items
// that go are hidden and queued for reuse (scaled to 0 far below the view, out of the layout).
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector3.h"
#include "engine/ui/ScrollRect.h"

namespace KrelGame::Resource {
class PoolCtrl;
}

struct PrefabItemData {
    bool UsePool = false;
    int32_t Index = 0;
    engine::Ref<engine::GameObject> ItemGo;
    engine::Ref<KrelGame::Resource::PoolCtrl> ItemPoolCtrl;
    std::optional<engine::Vector3> OriginScale;
};

class UIPrefabHelper : public engine::Behaviour {
public:
    struct ScrollRectStatusCache {
        engine::Ref<engine::ScrollRect> scrollRect;
        bool enabled = true;
        void RestoreScrollRectStatus() const {
            if (engine::ScrollRect* s = scrollRect.Get()) s->SetEnabled(enabled);
        }
    };

    std::string m_curUsePrefabName;
    engine::Ref<engine::GameObject> m_content;
    std::vector<engine::Ref<engine::GameObject>> m_itemPrefabs;
    engine::Ref<engine::GameObject> m_curUsePrefab;
    bool m_autoSetLayer = false;
    engine::lua::LuaTable m_luaTable;
    engine::lua::LuaFunction onInitializeItemLua;

    void InitByPrefabName(const std::string& prefabName, int32_t count, int32_t extParam);
    void InitByIndex(int32_t prefabIdx, int32_t count, int32_t extParam);
    void UpdateItem(int32_t index);
    void Refresh();
    void Clear(bool destroy) { ReleaseAll(destroy); }
    void SetLuaTable(engine::lua::LuaTable tb) { m_luaTable = std::move(tb); }
    const std::vector<engine::Ref<engine::GameObject>>& GetItemPrefabs() const { return m_itemPrefabs; }

    const std::vector<PrefabItemData>& items() const { return m_kItemList; }
    size_t reuseCount() const { return m_kItemReuseQueue.size(); }

    void Awake() override {}
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Fill(int32_t count, int32_t extParam);
    PrefabItemData NewItem(int32_t index, int32_t childCount, bool& failed);
    void HideItem(PrefabItemData& item);
    void ReleaseAll(bool destroy);
    void RestoreScrollViews(engine::GameObject* go);
    void CallItem(engine::GameObject* go, int32_t index);
    void ApplyLayerRule(engine::GameObject* go);

    std::vector<PrefabItemData> m_kItemList;
    std::deque<PrefabItemData> m_kItemReuseQueue;
    // The named pool in use, looked up again on every use (it may be cleared meanwhile).
    std::string m_kItemPool;
    bool m_hasPool = false;
    int32_t m_extParam = 0;
    int32_t m_count = 0;
    // Bumped by every fill, refresh and release: a fill started from an item
    // callback replaces the one in progress, which stops at once.
    uint64_t refresh_ = 0;
    std::string m_curAssetName;
    // By the object's instance id.
    std::map<int32_t, std::vector<ScrollRectStatusCache>> recycleItemScrollRectStatusCache;
};

void RegisterUIPrefabHelper();
