/*
 * Fills a content object with a requested number of items of one template and keeps them for the
 * next fill. An init call selects the template by name or index, releases the items of a different
 * one, then fills, at once or when the pool has been created. A fill hides the current items in a
 * queue, takes them back from its front and gets new ones when the queue runs out. Each item goes
 * to a Lua callback, which may itself start a fill; a shared counter then stops the older loop.
 */
#include "client/ui/Other/UIPrefabHelper.h"

#include "client/actor/Bubble/BubbleInfo.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/script/Utility/QuorlNativeExtensions.h"
#include "client/script/Utility/Util.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "client/ui/UIManager.h"
#include "engine/core/Format.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Layout.h"

using KrelGame::Resource::KrelPrefabPool;
using KrelGame::Resource::PoolCtrl;

void UIPrefabHelper::InitByPrefabName(const std::string& prefabName, int32_t count, int32_t extParam) {
    // Items of another template must be gone before the fill, which reuses queued items without
    // checking what they were made from. The earlier template may have been chosen by object or by
    // name, so both are compared.
    if (m_curUsePrefab && m_curUsePrefab->name() != prefabName) {
        ReleaseAll(true);
        m_curUsePrefab = nullptr;
    } else if (!m_curUsePrefabName.empty() && m_curUsePrefabName != prefabName) {
        ReleaseAll(true);
    }
    // Set before the pool is requested, because the completion callback compares this name with
    // the one it was started for.
    m_curUsePrefabName = prefabName;
    m_curAssetName = prefabName;
    if (KrelPrefabPool::Exist(prefabName)) {
        Fill(count, extParam);
        return;
    }
    // The pool may be ready only after this object is destroyed, so the callback holds a reference
    // and tests it.
    engine::Ref<UIPrefabHelper> self(this);
    KrelPrefabPool::CreateAsync(
        prefabName, count, 10,
        [self, prefabName, count, extParam](KrelGame::Resource::GameObjectPool*) {
            UIPrefabHelper* h = self.Get();
            // A later request for another template took over: its own pool fills it.
            if (!h || h->m_curUsePrefabName != prefabName) return;
            h->Fill(count, extParam);
        },
        nullptr);
}

void UIPrefabHelper::InitByIndex(int32_t prefabIdx, int32_t count, int32_t extParam) {
    if (prefabIdx < 0 || size_t(prefabIdx) >= m_itemPrefabs.size() || !m_itemPrefabs[size_t(prefabIdx)]) {
        engine::Log::Error(engine::Format("UIPrefabHelper InitByIndex Error : prefabIdx:{0} or m_itemPrefabs invalid",
                                          prefabIdx));
        return;
    }
    engine::GameObject* prefab = m_itemPrefabs[size_t(prefabIdx)].Get();
    if (!m_curUsePrefabName.empty() && m_curUsePrefabName != prefab->name()) {
        ReleaseAll(true);
        // Fill prefers the name to the object, so a name left from another template would select
        // the wrong pool.
        m_curUsePrefabName.clear();
    } else if (m_curUsePrefab && m_curUsePrefab.Get() != prefab) {
        ReleaseAll(true);
    }
    m_curUsePrefab = prefab;
    m_curAssetName = prefab->name();
    Fill(count, extParam);
}

void UIPrefabHelper::UpdateItem(int32_t index) {
    if (index < 0 || size_t(index) >= m_kItemList.size()) return;
    const PrefabItemData& item = m_kItemList[size_t(index)];
    CallItem(item.ItemGo.Get(), item.Index);
}

void UIPrefabHelper::Refresh() {
    // Gives way to a fill a callback starts, and starts none itself.
    const uint64_t mine = refresh_;
    for (int32_t i = 0; i < m_count; ++i) {
        UpdateItem(i);
        if (refresh_ != mine) return;
    }
}

void UIPrefabHelper::Fill(int32_t count, int32_t extParam) {
    // Each fill takes a new number, and a loop that finds a different one after its callback gives
    // up.
    const uint64_t mine = ++refresh_;
    m_extParam = extParam;
    m_count = count;
    if (m_curUsePrefabName.empty() && !m_curUsePrefab) {
        engine::Log::Error(engine::Format("UIPrefabHelper m_curUsePrefabName:{0} or m_itemPrefab:{1} is invalid",
                                          m_curUsePrefabName, std::string("null")));
        return;
    }
    engine::GameObject* content = m_content.Get();
    if (!content) return;
    m_kItemPool = !m_curUsePrefabName.empty() ? m_curUsePrefabName : m_curUsePrefab->name();
    m_hasPool = KrelPrefabPool::Exist(m_kItemPool);
    // All items are queued before any is taken back, so a smaller count leaves the rest hidden:
    // going from 5 items to 3 keeps two in the queue.
    for (auto& item : m_kItemList) HideItem(item);
    m_kItemList.clear();
    // Read before the loop, so items added by this fill are not mistaken for children that were
    // already there. With 2 children in the content, an empty queue and a count of 3, the first
    // two are adopted and the third is made.
    const int32_t childCount = content->transform()->childCount();
    for (int32_t index = 0; index < count; ++index) {
        PrefabItemData item;
        if (!m_kItemReuseQueue.empty() && m_kItemReuseQueue.front().ItemGo) {
            item = std::move(m_kItemReuseQueue.front());
            m_kItemReuseQueue.pop_front();
            // Undoes what HideItem did: the item takes part in the layout again and its scroll
            // views are switched back on.
            if (auto* le = item.ItemGo->GetComponent<engine::LayoutElement>()) le->SetIgnoreLayout(false);
            RestoreScrollViews(item.ItemGo.Get());
        } else {
            if (!m_kItemReuseQueue.empty()) m_kItemReuseQueue.pop_front();  // an item whose object is gone
            bool failed = false;
            item = NewItem(index, childCount, failed);
            if (failed) return;
        }
        item.Index = index;
        engine::GameObject* go = item.ItemGo.Get();
        engine::Transform* t = go->transform();
        t->SetLocalPosition({0, 0, 0});
        // A reused item gets back the scale it had before it was hidden; one without a noted scale
        // gets 1.
        t->SetLocalScale(item.OriginScale ? *item.OriginScale : engine::Vector3(1, 1, 1));
        go->SetName(m_curAssetName + std::to_string(index));
        t->SetSiblingIndex(index);
        // Listed before the callback runs, so that an update or a new fill started from there
        // already includes this item.
        m_kItemList.push_back(item);
        CallItem(go, index);
        if (refresh_ != mine) return;
    }
}

// Tries the sources in order: a child already in the content at this index, a copy of the template
// if there is no pool, and last the pool. `failed` is set when the pool is missing or gives no
// object, and the fill then ends with the items made so far.
PrefabItemData UIPrefabHelper::NewItem(int32_t index, int32_t childCount, bool& failed) {
    PrefabItemData item;
    item.Index = index;
    engine::Transform* content = m_content->transform();
    if (index < childCount) {
        item.ItemGo = content->GetChild(index)->gameObject();
        return item;
    }
    if (!m_hasPool && m_curUsePrefab) {
        item.ItemGo = engine::Instantiate(m_curUsePrefab.Get(), content);
        return item;
    }
    KrelGame::Resource::GameObjectPool* pool = m_hasPool ? KrelPrefabPool::Get(m_kItemPool) : nullptr;
    engine::GameObject* go = pool ? pool->Spawn(engine::Vector3(0, 0, 0), engine::Quaternion::identity) : nullptr;
    if (!go) {
        engine::Log::Error(engine::Format("UIPrefabHelper no pool for {0}", m_kItemPool));
        failed = true;
        return item;
    }
    go->transform()->SetParent(content, true);
    PoolCtrl* ctrl = QuorlNativeExtensions::GetComponentEx<PoolCtrl>(go);
    // Copied into the release function, since the member may name another pool by the time the
    // item is released. The pool itself is looked up only then, and one that no longer exists is
    // skipped.
    const std::string poolName = m_kItemPool;
    ctrl->SetReleaseFunc([poolName](engine::GameObject* obj) {
        if (auto* p = KrelPrefabPool::Get(poolName)) p->UnSpawn(obj);
    });
    ctrl->Initialize(false);
    item.ItemGo = go;
    item.ItemPoolCtrl = ctrl;
    // Tells ReleaseAll to hand the item back through its controller; items without this mark are
    // destroyed or hidden.
    item.UsePool = true;
    return item;
}

void UIPrefabHelper::CallItem(engine::GameObject* go, int32_t index) {
    if (!go) return;
    // Comes before the callback test, so the layer is set even when no Lua function is bound.
    ApplyLayerRule(go);
    if (!onInitializeItemLua.IsAlive()) return;
    ListSupport::CallLua(onInitializeItemLua, m_luaTable, go, index, m_extParam);
}

// The bubble canvas is tested first. An item under neither canvas keeps its layer.
void UIPrefabHelper::ApplyLayerRule(engine::GameObject* go) {
    if (!m_autoSetLayer) return;
    engine::GameObject* bubbles = BubbleInfo::UICanvas_3D_Obj();
    if (bubbles && go->transform()->IsChildOf(bubbles->transform())) {
        Tovrel::Util::SetLayer(go, engine::LayerMask::NameToLayer("3DUI"));
        return;
    }
    engine::GameObject* ui = UIManager::UICanvasObj();
    if (ui && go->transform()->IsChildOf(ui->transform())) Tovrel::Util::SetLayer(go, engine::LayerMask::NameToLayer("UI"));
}

// Hides an item without deactivating it: out of the layout, scroll views off, scale 0 and far
// below. An item whose object is gone is not queued.
void UIPrefabHelper::HideItem(PrefabItemData& item) {
    engine::GameObject* go = item.ItemGo.Get();
    if (!go) return;
    engine::GameObject* content = m_content.Get();
    if (content && content->GetComponent<engine::LayoutGroup>()) {
        auto* le = go->GetComponent<engine::LayoutElement>();
        if (!le) le = go->AddComponent<engine::LayoutElement>();
        if (le) le->SetIgnoreLayout(true);
    }
    std::vector<ScrollRectStatusCache> off;
    for (engine::ScrollRect* s : go->GetComponentsInChildren<engine::ScrollRect>(false)) {
        // Only views that are on are noted, so restoring does not switch on one that was off
        // before.
        if (!s->enabled()) continue;
        off.push_back({engine::Ref<engine::ScrollRect>(s), true});
        s->SetEnabled(false);
    }
    if (!off.empty()) {
        auto& list = recycleItemScrollRectStatusCache[go->GetInstanceID()];
        list.insert(list.end(), off.begin(), off.end());
    }
    // Noted before the scale becomes 0, and before the item is copied into the queue, so that the
    // queued copy carries it.
    item.OriginScale = go->transform()->localScale();
    go->transform()->SetLocalScale({0, 0, 0});
    go->transform()->SetLocalPosition({0, -10000, 0});
    go->SetName(m_curAssetName.empty() ? std::string("Prefab_Reuse") : m_curAssetName + "_Reuse");
    m_kItemReuseQueue.push_back(item);
}

void UIPrefabHelper::RestoreScrollViews(engine::GameObject* go) {
    if (!go) return;
    auto it = recycleItemScrollRectStatusCache.find(go->GetInstanceID());
    if (it == recycleItemScrollRectStatusCache.end()) return;
    for (const auto& c : it->second) c.RestoreScrollRectStatus();
    recycleItemScrollRectStatusCache.erase(it);
}

// Pooled items in the list go back to their pool in either case. The others are destroyed with
// `destroy` and hidden for reuse without it; the queue is emptied only with `destroy`.
void UIPrefabHelper::ReleaseAll(bool destroy) {
    // Ends a fill or refresh loop that is still waiting for its callback to return.
    ++refresh_;
    // The member is emptied before anything is released, so code reached from a release does not
    // see half-released items.
    std::vector<PrefabItemData> items = std::move(m_kItemList);
    m_kItemList.clear();
    for (auto& item : items) {
        if (item.UsePool && item.ItemPoolCtrl) {
            PoolCtrl* ctrl = item.ItemPoolCtrl.Get();
            item.ItemPoolCtrl = nullptr;
            ctrl->Release();
        } else if (destroy && item.ItemGo) {
            engine::Object::DestroyImmediate(item.ItemGo.Get());
        } else {
            HideItem(item);
        }
    }
    if (!destroy) return;
    std::deque<PrefabItemData> queue = std::move(m_kItemReuseQueue);
    m_kItemReuseQueue.clear();
    for (auto& item : queue) {
        // A pooled object lives on after its release, so its scroll views are switched back on
        // first; this also removes its entry from the cache.
        RestoreScrollViews(item.ItemGo.Get());
        if (item.UsePool && item.ItemPoolCtrl) {
            PoolCtrl* ctrl = item.ItemPoolCtrl.Get();
            item.ItemPoolCtrl = nullptr;
            ctrl->Release();
        } else if (item.ItemGo) {
            engine::Object::DestroyImmediate(item.ItemGo.Get());
        }
    }
}

void UIPrefabHelper::OnDisable() {
    // Without a pool the items stay listed and in place while the object is disabled.
    if (m_hasPool) ReleaseAll(false);
}

void UIPrefabHelper::OnDestroy() {
    ReleaseAll(false);
    m_hasPool = false;
    m_kItemPool.clear();
    m_kItemReuseQueue.clear();
}

void RegisterUIPrefabHelper() {
    // A second call finds the name registered and does nothing.
    if (engine::ComponentRegistry::Instance().Find("UIPrefabHelper")) return;
    engine::RegisterComponentFields<UIPrefabHelper>("UIPrefabHelper", [](auto& field, auto& c) {
        field("m_curUsePrefabName", c.m_curUsePrefabName);
        field("m_content", c.m_content);
        field("m_itemPrefabs", c.m_itemPrefabs);
        field("m_curUsePrefab", c.m_curUsePrefab);
        field("m_autoSetLayer", c.m_autoSetLayer);
    });
}
