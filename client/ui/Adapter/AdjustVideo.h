#pragma once
// Sizes a video surface to the screen's shape once.
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class AdjustVideo : public engine::UIBehaviour {
public:
    void DoAlign();
    void Start() override { DoAlign(); }

    bool isDebug = false;
    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::CanvasScaler> canvaScaler;
    float oriWidth = 0;
    float oriHeight = 0;
    bool isSet = false;
};
