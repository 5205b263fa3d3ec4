/*
 * Works in two stages from EffectMask::Update. While the nearest animator above is still playing,
 * each frame joins the ancestors' mask rectangles and clips the item's graphics again. The final
 * stage then runs once: it writes the particles' stencil values, scales icon particles and, where
 * needed, gives the mask object a stencil material. OnEnable clears the done flag so that all this
 * runs again, and OnDisable takes the icon scaling back so that it does not build up.
 * EffectMaterialStencil shares only the stencil writer.
 */
#include "client/ui/BaseWidget/EffectMask.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "engine/animation/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderers.h"

namespace {

void WriteStencil(engine::ParticleSystem* ps, float comp, float stencil) {
    auto* r = ps->GetComponent<engine::ParticleSystemRenderer>();
    if (!r) return;
    if (auto m = r->material()) {
        m->SetFloat("_StencilComp", comp);
        m->SetFloat("_Stencil", stencil);
    }
}

// An all-zero rectangle marks that no mask has been joined yet in this pass.
bool IsZero(const engine::Rect& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }

}  // namespace

// The comparisons are strict: x ranges 0..10 and 10..20 touch but do not overlap.
bool EffectMask::IsRectOverlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && a.xMax() > b.xMin() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}

// Ranges 0..10 and 5..15 on both axes give 5..10. A rectangle apart from `a` leaves `a` unchanged
// instead of emptying it.
engine::Rect EffectMask::ComputeJoinRect(const engine::Rect& a, const engine::Rect& b) {
    if (a == b || !IsRectOverlap(a, b)) return a;
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // A rectangle without width can pass the overlap test, such as x 5..5 inside 0..10, yet leaves
    // no area.
    if (!(x1 > x0) || !(y1 > y0)) return engine::Rect();
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

void EffectMask::OnEnable() {
    isDone = false;
    isPosDone = false;
    scaledObject.clear();
}

void EffectMask::OnDisable() {
    if (maskMode != MaskMode::ICON) return;
    // Dividing by the recorded factor, not by the current extraScale, restores the size even if
    // the item's width has changed since.
    for (auto& [ref, factor] : scaledObject)
        if (engine::GameObject* go = ref.Get(); go && factor != 0)
            go->transform()->SetLocalScale(go->transform()->localScale() / factor);
    scaledObject.clear();
}

void EffectMask::Update() {
    if (isDone || !transform()->parent()) return;
    // A width of 150 gives 1.5. Without a RectTransform the previous factor stays.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) extraScale = rt->rect().width / 100.0f;

    engine::Animator* animator = nullptr;
    engine::Canvas* canvas = nullptr;
    for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
        engine::GameObject* go = t->gameObject();
        if (auto* m = go->GetComponent<engine::RectMask2D>()) {
            // The outermost mask wins.
            maskObj = go;
            hasSetMaskMat = false;
            hasNewMaskObj = true;
            if (hasNewMaskObj && maskObj.Get()) {
                const engine::Rect r = m->canvasRect();
                cachedRect = IsZero(cachedRect) ? r : ComputeJoinRect(cachedRect, r);
                hasNewMaskObj = false;
            }
        }
        // The walk goes upwards and keeps the first find, so these are the nearest animator and
        // canvas, unlike the mask.
        if (!animator) animator = go->GetComponent<engine::Animator>();
        if (!canvas) canvas = go->GetComponent<engine::Canvas>();
    }
    const bool masked = maskObj.Get() != nullptr;
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        if (!g->maskable()) continue;
        if (masked) g->EnableRectClipping(cachedRect);
        else g->DisableRectClipping();
    }
    // Without this reset the next frame would intersect with the rectangles of this one, which are
    // out of date while the panel moves.
    cachedRect = engine::Rect();

    // Re-clipped every frame while the panel still opens.
    if (animator && animator->isActiveAndEnabled() && animator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1)
        return;
    isDone = true;
    isPosDone = true;
    const float comp = masked ? 3.0f : 8.0f;
    // A canvas layer value of 5 gives 7; without a canvas it is 0.
    const float stencil = canvas ? float(canvas->effectiveLayerValue() + 2) : 0.0f;
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        WriteStencil(ps, comp, stencil);
        // A factor of zero is skipped because OnDisable could not divide it out again.
        if (maskMode != MaskMode::ICON || extraScale == 0) continue;
        engine::GameObject* go = ps->gameObject();
        // An object already in the list has its factor; multiplying again would scale it twice.
        if (std::any_of(scaledObject.begin(), scaledObject.end(), [go](auto& e) { return e.first.Get() == go; }))
            continue;
        go->transform()->SetLocalScale(go->transform()->localScale() * extraScale);
        scaledObject.emplace_back(go, extraScale);
    }

    engine::GameObject* mask = maskObj.Get();
    if (!mask) return;
    auto* image = mask->GetComponent<engine::Image>();
    const bool block = mask->GetComponent<NoDrawBlock>() != nullptr;
    auto material = [&]() -> std::shared_ptr<engine::Material> {
        auto* m = engine::Resources::Load<engine::Material>("Material/UI_PSMask");
        if (!m) {
            engine::Log::Warning("[EffectMask]mask material Material/UI_PSMask is missing");
            return nullptr;
        }
        // The stencil value goes into a copy, so the loaded material that others may share stays
        // as it is.
        auto copy = engine::Material::CreateCopy(*m);
        copy->SetFloat("_Stencil", stencil);
        return copy;
    };
    // A mask object with neither component gets an image that takes no raycasts; one with an image
    // and no NoDrawBlock only changes material; one with a NoDrawBlock is left alone.
    if (!image && !block) {
        image = mask->AddComponent<engine::Image>();
        if (image) {
            image->SetRaycastTarget(false);
            if (auto m = material()) image->SetMaterial(std::move(m));
        }
    } else if (image && !block && !hasSetMaskMat) {
        if (auto m = material()) image->SetMaterial(std::move(m));
    }
    hasSetMaskMat = true;
}

void EffectMaterialStencil::SetParticleSystemMaterialStencil(int32_t comp, int32_t id) {
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        WriteStencil(ps, float(comp), float(id));
}

void EffectMaterialStencil::OnEnable() {
    // Later enables write nothing, so particles added afterwards need a direct call to
    // SetParticleSystemMaterialStencil.
    if (isInit) return;
    isInit = true;
    SetParticleSystemMaterialStencil(StencilComp, StencilID);
}

void RegisterEffectMask() {
    if (engine::ComponentRegistry::Instance().Find("EffectMask")) return;
    engine::RegisterComponentFields<EffectMask>("EffectMask", [](auto& field, auto& c) { field("maskMode", c.maskMode); });
    engine::RegisterComponentFields<EffectMaterialStencil>("EffectMaterialStencil", [](auto& field, auto& c) {
        field("StencilComp", c.StencilComp);
        field("StencilID", c.StencilID);
    });
}
