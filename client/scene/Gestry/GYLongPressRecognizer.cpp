/*
 * Recognizes a press that is held long enough near the point where it started. touchesBegan stores
 * that point, enters Began and starts WaitForPress on the manager, which checks the clock once a
 * frame. The routine, touchesMoved and touchesEnded share _waiting: clearing it stops the timer at
 * its next check. The complete event is raised only for a press that had already been recognized.
 */
#include "client/scene/Gestry/GYLongPressRecognizer.h"

#include "client/scene/Gestry/Gestry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using State = GYGestureRecognizerState;

engine::Routine GYLongPressRecognizer::WaitForPress(std::weak_ptr<GYLongPressRecognizer> self, uint64_t press,
                                                    float endTime) {
    while (true) {
        auto r = self.lock();
        // _waiting alone is not enough: a reset followed by a new press in the same frame sets it
        // again, and the old timer would then fire for the new press. The press number tells them
        // apart.
        if (!r || r->_press != press || !r->_waiting) co_return;
        if (engine::Time::time() >= endTime) {
            r->_waiting = false;
            if (r->state() == State::Began) r->setState(State::RecognizedAndStillRecognizing);
            co_return;
        }
        // Letting go of the strong reference before suspending keeps the timer from holding the
        // recognizer alive between frames.
        r.reset();
        co_await engine::NextFrame{};
    }
}

GYLongPressRecognizer::GYLongPressRecognizer(float duration, float movementCm, int touches)
    : minimumPressDuration(duration), requiredTouchesCount(touches), allowableMovementCm(movementCm) {}

bool GYLongPressRecognizer::touchesBegan(const GYTouchList& touches) {
    if (!_waiting && state() == State::Possible &&
        (requiredTouchesCount == -1 || requiredTouchesCount == int(touches.size()))) {
        _beginLocation = touches.front()->position;
        _waiting = true;
        const uint64_t press = ++_press;
        _trackingTouches.push_back(touches.front());
        setState(State::Began);
        Gestry* g = Gestry::instance();
        if (g && g->gameObject()->activeInHierarchy()) {
            std::weak_ptr<GYLongPressRecognizer> self = weak_from_this();
            if (self.expired()) {
                // Not owned by a shared pointer: nothing can keep it alive across frames.
                _waiting = false;
                return false;
            }
            g->StartCoroutine(WaitForPress(std::move(self), press, engine::Time::time() + minimumPressDuration));
        }
    } else if (requiredTouchesCount != -1) {
        // With a fixed finger count, a further touch going down cancels the running timer; with -1
        // the press carries on.
        _waiting = false;
    }
    return false;
}

void GYLongPressRecognizer::touchesMoved(const GYTouchList& touches) {
    if (state() != State::Began && state() != State::RecognizedAndStillRecognizing) return;
    const float moved = engine::Vector2::Distance(touches.front()->position, _beginLocation) / pixelsPerCm();
    if (moved <= allowableMovementCm) return;
    if (state() == State::RecognizedAndStillRecognizing) gestureCompleteEvent.Raise(*this);
    setState(State::FailedOrEnded);
    _waiting = false;
}

void GYLongPressRecognizer::touchesEnded(const GYTouchList&) {
    if (state() == State::RecognizedAndStillRecognizing) gestureCompleteEvent.Raise(*this);
    setState(State::FailedOrEnded);
    _waiting = false;
}
