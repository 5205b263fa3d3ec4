#pragma once
// A tap: the required fingers go down and up again in time, without moving too far on either axis.
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYEvent.h"

class GYTapRecognizer : public GYAbstractGestureRecognizer {
public:
    GYTapRecognizer() : GYTapRecognizer(0.5f, 1.0f) {}
    GYTapRecognizer(float maxDurationInSeconds, float maxDeltaMovementInCm);

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    GYEvent<GYTapRecognizer> gestureRecognizedEvent;

    bool touchesBegan(const GYTouchList& touches) override;
    void touchesMoved(const GYTouchList& touches) override;
    void touchesEnded(const GYTouchList& touches) override;
    void fireRecognizedEvent() override { gestureRecognizedEvent.Raise(*this); }

protected:
    const char* className() const override { return "GYTapRecognizer"; }

private:
    float _maxDurationForTapConsideration;
    float _maxDeltaMovementForTapConsiderationCm;
    float _touchBeganTime = 0;
    int _preformedTapsCount = 0;
};
