/*
 * Keeps the fingers inside the frame in _trackingTouches and raises the events when that list gets
 * its first entry or loses its last. Track and Drop make these changes for the began, moved and
 * ended steps. alwaysSendTouchesMoved is needed because a finger sliding in from outside is not
 * tracked yet and would be filtered out of the moved step.
 */
#include "client/scene/Gestry/GYAnyTouchRecognizer.h"

using State = GYGestureRecognizerState;
using engine::TouchPhase;

GYAnyTouchRecognizer::GYAnyTouchRecognizer(const GYRect& frame) {
    boundaryFrame = frame;
    alwaysSendTouchesMoved = true;
}

void GYAnyTouchRecognizer::Track(const std::shared_ptr<GYTouch>& touch) {
    _trackingTouches.push_back(touch);
    setState(State::RecognizedAndStillRecognizing);
    if (_trackingTouches.size() == 1) onEnteredEvent.Raise(*this);
}

void GYAnyTouchRecognizer::Drop(const GYTouch* touch) {
    untrack(touch);
    // A finger still inside keeps the gesture alive.
    if (!_trackingTouches.empty()) return;
    // The reset inside setState brings the state back to Possible before the exit is reported, and
    // touchesBegan accepts a touch only in that state.
    setState(State::FailedOrEnded);
    onExitedEvent.Raise(*this);
}

bool GYAnyTouchRecognizer::touchesBegan(const GYTouchList& touches) {
    if (state() != State::Possible) return false;
    for (const auto& t : touches) {
        if (t->phase != TouchPhase::Began) continue;
        Track(t);
        return true;
    }
    return false;
}

void GYAnyTouchRecognizer::touchesMoved(const GYTouchList& touches) {
    for (const auto& t : touches) {
        const bool inside = isTouchWithinBoundaryFrame(*t);
        const bool tracked = isTracking(t.get());
        if (inside && !tracked && t->phase != TouchPhase::Ended) Track(t);
        else if (!inside && tracked) Drop(t.get());
    }
}

void GYAnyTouchRecognizer::touchesEnded(const GYTouchList& touches) {
    for (const auto& t : touches)
        if (t->phase == TouchPhase::Ended && isTracking(t.get())) Drop(t.get());
}
