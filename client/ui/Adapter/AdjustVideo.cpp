/*
 * Sizes a video rectangle to cover the screen, keeping its shape, in units where the screen height
 * equals the reference height. Success sets isSet and later calls do nothing; a call that gives up
 * early leaves it unset, so DoAlign can be called again.
 */
#include "client/ui/Adapter/AdjustVideo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

void AdjustVideo::DoAlign() {
    if (isSet) return;
    if (!rectTransform_.Get()) {
        rectTransform_ = rectTransform();
        if (!rectTransform_.Get()) return;
        oriWidth = rectTransform_->size().x;
        oriHeight = rectTransform_->size().y;
    }
    if (!canvaScaler.Get()) canvaScaler = GetComponentInParent<engine::CanvasScaler>();
    if (!canvaScaler.Get()) {
        engine::Log::Info("!!!!Can't find CanvasScaler!!!!");
        return;
    }
    const float R = canvaScaler->referenceResolution().y;
    const float Ws = float(engine::Screen::width()), Hs = float(engine::Screen::height());
    if (Hs <= 0 || oriWidth <= 0 || oriHeight <= 0) return;
    float w, h;
    // A 1920 x 1080 video on a 2400 x 1080 screen with R = 1080: 1.78 < 2.22, so w = 2400 and h =
    // 1350, overflowing vertically.
    if (oriWidth / oriHeight < Ws / Hs) {
        w = R / Hs * Ws;
        h = w * oriHeight / oriWidth;
    } else {
        h = R / Hs * Hs;
        w = h * oriWidth / oriHeight;
    }
    rectTransform_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
    rectTransform_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
    isSet = true;
}
