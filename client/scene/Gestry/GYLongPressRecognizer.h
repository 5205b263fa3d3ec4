#pragma once
// A long press: a finger held within a small distance of where it went down for the minimum duration. The
// timer is a routine on the manager.
#include <cstdint>
#include <memory>

#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYEvent.h"
#include "engine/core/Routine.h"

class GYLongPressRecognizer : public GYAbstractGestureRecognizer,
                              public std::enable_shared_from_this<GYLongPressRecognizer> {
public:
    GYLongPressRecognizer() = default;
    GYLongPressRecognizer(float minimumPressDuration, float allowableMovementCm, int requiredTouchesCount);

    float minimumPressDuration = 0.5f;
    int requiredTouchesCount = -1;  // -1: any number
    float allowableMovementCm = 1;
    GYEvent<GYLongPressRecognizer> gestureRecognizedEvent;
    GYEvent<GYLongPressRecognizer> gestureCompleteEvent;

    engine::Vector2 beginLocation() const { return _beginLocation; }

    bool touchesBegan(const GYTouchList& touches) override;
    void touchesMoved(const GYTouchList& touches) override;
    void touchesEnded(const GYTouchList& touches) override;
    void fireRecognizedEvent() override { gestureRecognizedEvent.Raise(*this); }
    // A reset press stops its timer too.
    void reset() override {
        GYAbstractGestureRecognizer::reset();
        _waiting = false;
    }

protected:
    const char* className() const override { return "GYLongPressRecognizer"; }

private:
    static engine::Routine WaitForPress(std::weak_ptr<GYLongPressRecognizer> self, uint64_t press, float endTime);

    engine::Vector2 _beginLocation;
    bool _waiting = false;
    // Each press has its own timer; a timer left from an earlier press does nothing.
    uint64_t _press = 0;
};
