/*
 * Writes the fixed values to this object's mesh renderer and the switched-on ones below it when
 * enabled; disabling only resets the sorting order. Both go through ForEachRenderer, which visits
 * the own renderer first and skips it in the search below.
 */
#include "client/scene/Rendering/Utilities/RenderPropertyBlock.h"

#include "client/scene/Rendering/Utilities/ActiveComponentsBelow.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"

template <class F>
void RenderPropertyBlock::ForEachRenderer(F&& f) {
    if (!_renderer) _renderer = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* own = _renderer.Get();
    if (own) f(own);
    if (!gameObject()) return;
    for (engine::MeshRenderer* r : ActiveComponentsBelow<engine::MeshRenderer>(gameObject()))
        if (r != own) f(r);
}

void RenderPropertyBlock::OnEnable() {
    // The application always plays here: the values go on each renderer's own material instance.
    ForEachRenderer([this](engine::MeshRenderer* r) {
        if (std::shared_ptr<engine::Material> m = r->material()) {
            m->SetColor("_EmissionColor", _EmissionColor);
            m->SetColor("_Color", _Color);
            m->SetVector("_MainTex_ST", _TilingOffet);
            m->SetFloat("_FogDensity", _FogDensity);
        }
        // Stored one above the wanted order, since 0 means untouched: 3 sets order 2.
        if (sortingOrder > 0) r->SetSortingOrder(sortingOrder - 1);
    });
}

void RenderPropertyBlock::OnDisable() {
    // The material values stay.
    if (sortingOrder <= 0) return;
    // Sets 0, not the order held before OnEnable.
    ForEachRenderer([](engine::MeshRenderer* r) { r->SetSortingOrder(0); });
}
