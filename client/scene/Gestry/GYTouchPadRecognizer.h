#pragma once
// A touch pad: while fingers are down inside its frame it reports where they are against the frame's centre,
// each axis from -1 to 1 and shaped by the input curve.
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYEvent.h"
#include "engine/math/AnimationCurve.h"

class GYTouchPadRecognizer : public GYAbstractGestureRecognizer {
public:
    explicit GYTouchPadRecognizer(const GYRect& frame);

    engine::AnimationCurve inputCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Vector2 value;

    GYEvent<GYTouchPadRecognizer> gestureRecognizedEvent;
    GYEvent<GYTouchPadRecognizer> gestureCompleteEvent;

    bool touchesBegan(const GYTouchList& touches) override;
    void touchesMoved(const GYTouchList& touches) override;
    void touchesEnded(const GYTouchList& touches) override;
    void fireRecognizedEvent() override { gestureRecognizedEvent.Raise(*this); }

protected:
    const char* className() const override { return "GYTouchPadRecognizer"; }
};
