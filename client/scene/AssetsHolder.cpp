/*
 * Looks assets up by index or name and hands templates to AssetHolder, which makes and stretches
 * the single instance kept in _goInst.
 */
#include "client/scene/AssetsHolder.h"

#include "client/scene/AssetHolder.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

engine::Object* AssetsHolder::GetAsset(int32_t idx) const {
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // assets, 0 to 2 pass.
    if (idx < 0 || static_cast<size_t>(idx) >= Asset.size()) {
        engine::Log::Error(engine::Format("[AssetsHolder]GetAsset index {0} out of range ({1})", idx, int32_t(Asset.size())),
                           this);
        return nullptr;
    }
    return Asset[static_cast<size_t>(idx)].Get();
}

engine::Object* AssetsHolder::GetAssetByName(const std::string& name) const {
    for (const auto& a : Asset)
        if (engine::Object* o = a.Get(); o && o->name() == name) return o;
    return nullptr;
}

engine::GameObject* AssetsHolder::GetGameObject(engine::Transform* parent, int32_t index) {
    // Unlike GetAsset, a bad index is not logged. The index is checked even when the instance
    // already exists.
    if (index < 0 || static_cast<size_t>(index) >= Asset.size()) return nullptr;
    return AssetHolder::Instance(Asset[static_cast<size_t>(index)].Get(), _goInst, parent);
}

engine::GameObject* AssetsHolder::GetGameObject(int32_t index) { return GetGameObject(transform(), index); }

void AssetsHolder::FillRectParent() { AssetHolder::FillRectParent(_goInst.Get()); }

void AssetsHolder::RegisterComponent() {
    if (engine::ComponentRegistry::Instance().Find("AssetsHolder")) return;
    // Only the list is registered as a field; _goInst is filled at run time.
    engine::RegisterComponentFields<AssetsHolder>("AssetsHolder",
                                                  [](auto& field, auto& c) { field("Asset", c.Asset); });
}
