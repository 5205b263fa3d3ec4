/*
 * Keeps an element in step with a background: Awake records its original place and scale and joins
 * the target's sonList, through which AdjustFullScreen::Execute calls SetPos. followTarget has to
 * be set before Awake for that.
 */
#include "client/ui/Adapter/AdjustPos.h"

#include <algorithm>
#include <cmath>

#include "client/ui/Adapter/AdjustFullScreen.h"
#include "client/ui/Adapter/UIAdapter.h"

void AdjustPos::Awake() {
    selfRt = rectTransform();
    if (selfRt.Get()) {
        selfOriginPos = selfRt->anchoredPosition();
        selfOriginScale = selfRt->localScale();
    }
    if (AdjustFullScreen* t = followTarget.Get()) t->sonList.push_back(this);
}

void AdjustPos::OnDestroy() {
    if (AdjustFullScreen* t = followTarget.Get()) std::erase(t->sonList, this);
}

void AdjustPos::SetPos(float f, float ox, float oy) {
    engine::RectTransform* rt = selfRt.Get();
    if (!rt) return;
    // Starts from the recorded position, so repeated calls do not add up.
    float x = selfOriginPos.x * f + ox;
    if (forceAdjustPosXInScreen) {
        const float halfScreen = KrelGame::UIAdapter::ScreenRect().width / 2, halfWidth = rt->size().x / 2;
        // Pulls the element back to the edge it crossed: half screen 960, half width 100 and x =
        // -900 give -860.
        if (std::abs(x) + halfWidth > halfScreen) x = std::copysign(halfScreen - halfWidth, x);
    }
    if (adjustScale) rt->SetLocalScale(engine::Vector3(selfOriginScale.x * f, selfOriginScale.y * f, 1));
    rt->SetAnchoredPosition(engine::Vector2(x, selfOriginPos.y * f + oy));
}
