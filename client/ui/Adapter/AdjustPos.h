#pragma once
// Follows an AdjustFullScreen background: scales its position (and, when
// asked, its size) with the background's factor, kept on the screen.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class AdjustFullScreen;

class AdjustPos : public engine::UIBehaviour {
public:
    void SetPos(float f, float ox, float oy);

    engine::Ref<AdjustFullScreen> followTarget;
    bool _delayExecute = false;
    engine::Ref<engine::RectTransform> selfRt;
    engine::Vector2 selfOriginPos;
    engine::Vector3 selfOriginScale{1, 1, 1};
    bool adjustScale = false;
    bool forceAdjustPosXInScreen = true;

    void Awake() override;
    void OnDestroy() override;
};
