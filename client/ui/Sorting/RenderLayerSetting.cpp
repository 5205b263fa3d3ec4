#include "client/ui/Sorting/RenderLayerSetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Renderers.h"

void RenderLayerSetting::Awake() {
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        r->SetSortingLayerName(SortingLayer);
        r->SetSortingOrder(OrderInLayer);
    }
}
