#pragma once
// Keeps references to a list of assets for the scripts and the start-up.
#include <string>
#include <vector>

#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"

class AssetsHolder : public engine::Behaviour {
public:
    std::vector<engine::AssetHandle<engine::Object>> Asset;

    // The asset at idx; null outside the list.
    engine::Object* GetAsset(int32_t idx) const;
    // Null also when the asset is not a T.
    template <class T>
    T* GetAsset(int32_t idx) const {
        return dynamic_cast<T*>(GetAsset(idx));
    }
    // The first non-null asset of that name.
    engine::Object* GetAssetByName(const std::string& name) const;

    // Registers the component with the template reader (once).
    static void RegisterComponent();
};
