#pragma once
// The older clip for one effect item: every frame until its panel's opening animation ends it cuts the item's
// graphics to the joined clip masks above, then sets its particles' stencil from the canvas' sorting layer (and,
// for icons, scales them to the item's size).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

class EffectMask : public engine::Behaviour {
public:
    enum class MaskMode : int32_t { ICON = 0, OTHER = 1 };

    MaskMode maskMode = MaskMode::ICON;
    bool isDone = false;
    bool isPosDone = false;
    float extraScale = 1;
    // Each scaled object with the factor applied to it, so that a disable divides by that one.
    std::vector<std::pair<engine::Ref<engine::GameObject>, float>> scaledObject;
    bool hasSetMaskMat = false;
    engine::Rect cachedRect;
    engine::Ref<engine::GameObject> maskObj;
    bool hasNewMaskObj = false;

    // `a` when equal to `b` or apart from it, else their intersection (zero when empty).
    static engine::Rect ComputeJoinRect(const engine::Rect& a, const engine::Rect& b);
    static bool IsRectOverlap(const engine::Rect& a, const engine::Rect& b);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

// Fixed stencil values written once into the particle materials below it, at its first enable.
class EffectMaterialStencil : public engine::Behaviour {
public:
    int32_t StencilComp = 8;
    int32_t StencilID = 0;
    bool isInit = false;

    void SetParticleSystemMaterialStencil(int32_t comp, int32_t id);
    void OnEnable() override;
};

// Registers both for templates (once).
void RegisterEffectMask();
