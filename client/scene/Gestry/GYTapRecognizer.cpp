/*
 * Counts taps that are quick and stay in place. touchesBegan collects the required fingers and
 * starts the clock, touchesMoved fails the tap when a finger strays, and touchesEnded counts each
 * lift that comes in time.
 */
#include "client/scene/Gestry/GYTapRecognizer.h"

#include <cmath>

#include "engine/core/Time.h"

using State = GYGestureRecognizerState;

GYTapRecognizer::GYTapRecognizer(float maxDurationInSeconds, float maxDeltaMovementInCm)
    : _maxDurationForTapConsideration(maxDurationInSeconds), _maxDeltaMovementForTapConsiderationCm(maxDeltaMovementInCm) {}

bool GYTapRecognizer::touchesBegan(const GYTouchList& touches) {
    if (engine::Time::time() > _touchBeganTime + _maxDurationForTapConsideration && _preformedTapsCount > 0 &&
        _preformedTapsCount < numberOfTapsRequired)
        setState(State::FailedOrEnded);
    if (state() != State::Possible) return false;
    for (const auto& t : touches) {
        if (int(_trackingTouches.size()) >= numberOfTouchesRequired) break;
        if (t->phase == engine::TouchPhase::Began && !isTracking(t.get())) _trackingTouches.push_back(t);
    }
    if (int(_trackingTouches.size()) == numberOfTouchesRequired) {
        // The clock starts once, at the first tap of a series, since later taps find the state
        // still at Began and return above. With 0.5 seconds and two taps required, a first touch
        // at 10.0 means the second lift must come by 10.5.
        _touchBeganTime = engine::Time::time();
        _preformedTapsCount = 0;
        setState(State::Began);
    }
    return false;
}

void GYTapRecognizer::touchesMoved(const GYTouchList& touches) {
    if (state() != State::Began) return;
    const float limit = _maxDeltaMovementForTapConsiderationCm * pixelsPerCm();
    for (const auto& t : touches) {
        // Each axis is checked alone, so with a limit of 1 cm a move of 0.9 cm on both axes still
        // passes.
        if (std::abs(t->position.x - t->startPosition.x) > limit || std::abs(t->position.y - t->startPosition.y) > limit) {
            setState(State::FailedOrEnded);
            return;
        }
    }
}

void GYTapRecognizer::touchesEnded(const GYTouchList&) {
    if (state() == State::Began && engine::Time::time() <= _touchBeganTime + _maxDurationForTapConsideration) {
        ++_preformedTapsCount;
        if (_preformedTapsCount == numberOfTapsRequired) setState(State::Recognized);
    } else {
        setState(State::FailedOrEnded);
    }
}
