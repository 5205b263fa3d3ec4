/*
 * Fits the camera once to the screen's aspect ratio, then sets isAdjust so that it is not fitted
 * twice.
 */
#include "client/scene/Camera/AdjustSplitCamera.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Camera.h"

void AdjustSplitCamera::Awake() {
    if (isAdjust) return;
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) return;
    const float a = DefaultWidth / DefaultHeight;
    float c = float(engine::Screen::width()) / float(engine::Screen::height());
    if (c < 1) c = 1 / c;
    // 1334 x 750 gives a = 1.779. At c = 1.333 the half angle's tangent grows 1.334 times; at c =
    // 2 a full-width viewport shrinks to 0.889, starting at x = 0.055.
    if (a > c) {
        const float half = cam->fieldOfView() * engine::Mathf::Deg2Rad / 2;
        cam->SetFieldOfView(2 * std::atan(a * std::tan(half) / c) * engine::Mathf::Rad2Deg);
    } else {
        engine::Rect r = cam->rect();
        r.x = (1 - a / c) * 0.5f + a * r.x / c;
        r.width = a * r.width / c;
        cam->SetRect(r);
    }
    isAdjust = true;
}
