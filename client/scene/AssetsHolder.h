#pragma once
// Keeps references to a list of assets for the scripts and the start-up; one
// instance of an object template among them is made on request.
#include <string>
#include <vector>

#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AssetsHolder : public engine::Behaviour {
public:
    std::vector<engine::AssetHandle<engine::Object>> Asset;
    engine::Ref<engine::GameObject> _goInst;

    // The asset at idx; null (and logged) outside the list.
    engine::Object* GetAsset(int32_t idx) const;
    // Null also when the asset is not a T.
    template <class T>
    T* GetAsset(int32_t idx) const {
        return dynamic_cast<T*>(GetAsset(idx));
    }
    // The first non-null asset of that name.
    engine::Object* GetAssetByName(const std::string& name) const;

    // Null when index is outside the list or its asset is not an object template. The holder keeps one instance:
    // once made (under parent, local placement kept), it is the answer for any index.
    engine::GameObject* GetGameObject(engine::Transform* parent, int32_t index);
    engine::GameObject* GetGameObject(int32_t index);
    // Stretches the instance over its parent's rectangle.
    void FillRectParent();

    // Registers the component with the template reader (once).
    static void RegisterComponent();
};
