#pragma once
// Keeps quarter-turned children in proportion as its own rectangle changes:
// a rotated child's height follows the container's width, its width the height.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class AdjustRotateUIObj : public engine::UIBehaviour {
public:
    struct UIRotateObj {
        engine::Ref<engine::RectTransform> uiRt;
        engine::Vector2 initSize;
    };
    engine::Vector2 initSize;
    std::vector<UIRotateObj> horObjs;
    std::vector<UIRotateObj> verObjs;
    engine::Ref<engine::RectTransform> curRt;

    void Awake() override;
    void Update() override;
};
