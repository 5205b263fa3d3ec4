#pragma once
// Any touch inside a frame: reports when the first finger enters and when the last one leaves or lifts. With a
// z-index above 0 it takes the beginning touch from the recognizers behind it.
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYEvent.h"

class GYAnyTouchRecognizer : public GYAbstractGestureRecognizer {
public:
    explicit GYAnyTouchRecognizer(const GYRect& frame);

    GYEvent<GYAnyTouchRecognizer> onEnteredEvent;
    GYEvent<GYAnyTouchRecognizer> onExitedEvent;

    bool touchesBegan(const GYTouchList& touches) override;
    void touchesMoved(const GYTouchList& touches) override;
    void touchesEnded(const GYTouchList& touches) override;
    void fireRecognizedEvent() override {}

protected:
    const char* className() const override { return "GYAnyTouchRecognizer"; }

private:
    void Track(const std::shared_ptr<GYTouch>& touch);
    void Drop(const GYTouch* touch);
};
