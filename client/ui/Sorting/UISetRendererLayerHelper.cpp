/*
 * Start applies the fields unless isAutoSetting is off; SetRenderer also takes other values
 * directly.
 */
#include "client/ui/Sorting/UISetRendererLayerHelper.h"

#include "engine/core/GameObject.h"

void UISetRendererLayerHelper::Start() {
    if (isAutoSetting) SetRenderer(sortLayer, order);
}

void UISetRendererLayerHelper::SetRenderer(const std::string& layerName, int32_t layerOrder) {
    // While no renderer is held, each call searches again.
    if (!looked_ || !render) {
        render = GetComponent<engine::Renderer>();
        looked_ = true;
    }
    engine::Renderer* r = render.Get();
    if (!r) return;
    r->SetSortingLayerName(layerName);
    r->SetSortingOrder(layerOrder);
}
