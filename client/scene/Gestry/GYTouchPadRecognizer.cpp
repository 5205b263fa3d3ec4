/*
 * Works as an on-screen stick: the touch location relative to the frame's centre becomes a value
 * per axis. touchesBegan hands over to touchesMoved at once, so a finger that goes down and stays
 * still already gives a value. When a finger lifts, the complete event goes out and the value
 * returns to zero.
 */
#include "client/scene/Gestry/GYTouchPadRecognizer.h"

#include <cmath>

#include "engine/math/Mathf.h"

using State = GYGestureRecognizerState;
using engine::TouchPhase;

GYTouchPadRecognizer::GYTouchPadRecognizer(const GYRect& frame) { boundaryFrame = frame; }

bool GYTouchPadRecognizer::touchesBegan(const GYTouchList& touches) {
    if (state() != State::Possible) return false;
    for (const auto& t : touches)
        if (t->phase == TouchPhase::Began && !isTracking(t.get())) _trackingTouches.push_back(t);
    if (!_trackingTouches.empty()) {
        setState(State::Began);
        touchesMoved(touches);
    }
    return false;
}

void GYTouchPadRecognizer::touchesMoved(const GYTouchList&) {
    if (state() != State::Began && state() != State::RecognizedAndStillRecognizing) return;
    if (!boundaryFrame) {
        // Its frame was taken away: no centre to measure from.
        setState(State::RecognizedAndStillRecognizing);
        return;
    }
    const GYRect& frame = *boundaryFrame;
    const engine::Vector2 d = touchLocation() - frame.center();
    auto shape = [this](float v, float half) {
        // A frame without size gives no direction rather than a NaN.
        const float n = half > 0 ? engine::Mathf::Clamp(v / half, -1.0f, 1.0f) : 0.0f;
        const float sign = n < 0 ? -1.0f : (n > 0 ? 1.0f : 0.0f);
        // The curve sees only the size, 0 to 1, and the sign is put back afterwards, so both
        // directions respond alike.
        return sign * inputCurve.Evaluate(std::abs(n));
    };
    value = engine::Vector2(shape(d.x, frame.width / 2), shape(d.y, frame.height / 2));
    setState(State::RecognizedAndStillRecognizing);
}

void GYTouchPadRecognizer::touchesEnded(const GYTouchList& touches) {
    for (const auto& t : touches)
        if (t->phase == TouchPhase::Ended) untrack(t.get());
    // Raised before the value is cleared, so a handler can still read the last position.
    if (state() == State::RecognizedAndStillRecognizing) gestureCompleteEvent.Raise(*this);
    value = engine::Vector2();
    setState(State::FailedOrEnded);
}
