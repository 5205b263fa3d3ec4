/*
 * Compares the screen with the reference resolution on each axis and matches the axis with the
 * smaller ratio. A 1000 x 1000 screen against 500 x 1000 gives 2 and 1, so the match becomes 1,
 * the height.
 */
#include "client/ui/Adapter/UpdateMatchWidthOrHeight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

void UpdateMatchWidthOrHeight::Update() {
    auto* scaler = GetComponentInChildren<engine::CanvasScaler>();
    if (!scaler) return;
    const engine::Vector2 ref = scaler->referenceResolution();
    if (ref.x <= 0 || ref.y <= 0) return;
    float a = float(engine::Screen::width()) / ref.x;
    float b = float(engine::Screen::height()) / ref.y;
    if (a == 0) {
        engine::Log::Info("m_ScreenWidthScale = 0!!");
        a = 1;
    }
    if (b == 0) {
        engine::Log::Info("m_ScreenHeightScale = 0!!");
        b = 1;
    }
    scaler->SetMatchWidthOrHeight(a >= b ? 1.0f : 0.0f);
}
