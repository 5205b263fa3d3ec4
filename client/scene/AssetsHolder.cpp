#include "client/scene/AssetsHolder.h"

#include "engine/scene/ComponentRegistry.h"

engine::Object* AssetsHolder::GetAsset(int32_t idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= Asset.size()) return nullptr;
    return Asset[static_cast<size_t>(idx)].Get();
}

engine::Object* AssetsHolder::GetAssetByName(const std::string& name) const {
    for (const auto& a : Asset)
        if (engine::Object* o = a.Get(); o && o->name() == name) return o;
    return nullptr;
}

void AssetsHolder::RegisterComponent() {
    if (engine::ComponentRegistry::Instance().Find("AssetsHolder")) return;
    engine::RegisterComponentFields<AssetsHolder>("AssetsHolder",
                                                  [](auto& field, auto& c) { field("Asset", c.Asset); });
}
