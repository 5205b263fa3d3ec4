/*
 * Follows a group of fingers and turns their common movement into per-move deltas. touchesBegan
 * gathers the fingers and sets the reference location, and touchesMoved measures from it and moves
 * it along. The pan stays in Began until enough distance has added up, then enters
 * RecognizedAndStillRecognizing.
 */
#include "client/scene/Gestry/GYPanRecognizer.h"

using State = GYGestureRecognizerState;
using engine::TouchPhase;

bool GYPanRecognizer::touchesBegan(const GYTouchList& touches) {
    int began = 0;
    for (const auto& t : touches)
        if (t->phase == TouchPhase::Began) ++began;
    // Fingers already tracked count too: with a maximum of 2, one tracked finger and two new ones
    // make 3, and the pan fails.
    if (int(_trackingTouches.size()) + began > maximumNumberOfTouches) {
        setState(State::FailedOrEnded);
        return false;
    }
    const bool going = state() == State::Began || state() == State::RecognizedAndStillRecognizing;
    if (state() == State::Possible || (going && int(_trackingTouches.size()) < maximumNumberOfTouches)) {
        for (const auto& t : touches) {
            if (int(_trackingTouches.size()) >= maximumNumberOfTouches) break;
            if (t->phase == TouchPhase::Began && !isTracking(t.get())) _trackingTouches.push_back(t);
        }
        startPoint = touches.front()->position;
        if (TrackedInRange()) {
            // Taking the reference location again when a finger joins keeps the changed touch
            // location from being reported as movement.
            _previousLocation = touchLocation();
            if (state() != State::RecognizedAndStillRecognizing) {
                _totalDeltaMovementInCm = 0;
                setState(State::Began);
            }
        }
    }
    return false;
}

void GYPanRecognizer::touchesMoved(const GYTouchList&) {
    if (!TrackedInRange()) return;
    const engine::Vector2 at = touchLocation();
    deltaTranslation = at - _previousLocation;
    deltaTranslationCm = deltaTranslation.magnitude() / pixelsPerCm();
    _previousLocation = at;
    if (state() == State::Began) {
        // This adds up path length, not distance from the start: 0.3 cm out and 0.3 cm back give
        // 0.6, which passes a minimum of 0.5.
        _totalDeltaMovementInCm += deltaTranslationCm;
        if (_totalDeltaMovementInCm >= minDistanceToPanCm) setState(State::RecognizedAndStillRecognizing);
    } else {
        setState(State::RecognizedAndStillRecognizing);
    }
}

void GYPanRecognizer::touchesEnded(const GYTouchList& touches) {
    // Read before the lifted fingers are untracked, so they still count towards the end point.
    endPoint = touchLocation();
    for (const auto& t : touches)
        if (t->phase == TouchPhase::Ended) untrack(t.get());
    if (int(_trackingTouches.size()) > minimumNumberOfTouches) {
        _previousLocation = touchLocation();
        fireRecognizedEvent();
        return;
    }
    if (state() == State::RecognizedAndStillRecognizing) gestureCompleteEvent.Raise(*this);
    setState(State::FailedOrEnded);
}
