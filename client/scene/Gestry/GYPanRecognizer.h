/*
 * Declares the pan's limits, the values its handlers read and its two events. A handler receives
 * the recognizer itself and reads the delta and point fields from it, which the touch methods
 * overwrite as the pan goes on.
 */
#pragma once
// A pan: one or more fingers moving together. It reports every move once the fingers have moved the minimum
// distance in total.
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYEvent.h"

class GYPanRecognizer : public GYAbstractGestureRecognizer {
public:
    explicit GYPanRecognizer(float minPanDistanceCm = 0.5f) : minDistanceToPanCm(minPanDistanceCm) {}

    float minDistanceToPanCm;
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 2;

    // Movement since the previous move, in pixels; deltaTranslationCm is the length of the same
    // step in centimetres.
    engine::Vector2 deltaTranslation;
    float deltaTranslationCm = 0;
    engine::Vector2 startPoint;
    engine::Vector2 endPoint;

    GYEvent<GYPanRecognizer> gestureRecognizedEvent;
    GYEvent<GYPanRecognizer> gestureCompleteEvent;

    bool touchesBegan(const GYTouchList& touches) override;
    void touchesMoved(const GYTouchList& touches) override;
    void touchesEnded(const GYTouchList& touches) override;
    void fireRecognizedEvent() override { gestureRecognizedEvent.Raise(*this); }

protected:
    const char* className() const override { return "GYPanRecognizer"; }

private:
    // Both bounds are inclusive; outside them touchesMoved leaves the deltas and the state alone.
    bool TrackedInRange() const {
        const int n = int(_trackingTouches.size());
        return n >= minimumNumberOfTouches && n <= maximumNumberOfTouches;
    }

    engine::Vector2 _previousLocation;
    float _totalDeltaMovementInCm = 0;
};
