#include "client/ui/Sorting/RenderLayerSetting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Renderers.h"

void RenderLayerSetting::Awake() {
    // Active ones by their own flags up to this object: while this object is being activated its children may not
    // read as active in the hierarchy yet.
    auto activeBelow = [this](engine::GameObject* go) {
        for (engine::Transform* t = go->transform(); t && t != transform(); t = t->parent())
            if (!t->gameObject()->activeSelf()) return false;
        return true;
    };
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!activeBelow(r->gameObject())) continue;
        r->SetSortingLayerName(SortingLayer);
        r->SetSortingOrder(OrderInLayer);
    }
}
