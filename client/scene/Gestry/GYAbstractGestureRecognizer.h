#pragma once
// The base of every gesture recognizer: the per-frame walk over the touches that calls the began, moved and
// ended steps once each, the state machine with its recognized event and reset, and the check that records
// whether a gesture began over the interface.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/scene/Gestry/GYRect.h"
#include "client/scene/Gestry/GYTouch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

enum class GYGestureRecognizerState {
    Possible = 0,
    Began = 1,
    FailedOrEnded = 2,
    RecognizedAndStillRecognizing = 3,
    Recognized = 4,
};

const char* GYGestureRecognizerStateName(GYGestureRecognizerState state);

class Gestry;

class GYAbstractGestureRecognizer {
public:
    virtual ~GYAbstractGestureRecognizer() = default;

    bool enabled = true;
    std::optional<GYRect> boundaryFrame;
    uint32_t zIndex = 0;
    bool alwaysSendTouchesMoved = false;

    // Whether the last gesture began over an interface element whose name is not excluded, and that element.
    bool isOnQUIX = false;
    engine::Ref<engine::GameObject> isOnQUIX_Obj;
    // Still fingers count as moving.
    bool MoveIsCheckStationary = false;

    // Names of interface objects that taps pass through, shared by all recognizers; it only grows.
    static const std::vector<std::string>& excludeUIModuleList();
    static void AddExcludeUIModuleList(const std::string& name);

    GYGestureRecognizerState state() const { return _state; }
    // Recognized states fire the recognized event; final states then reset the recognizer.
    void setState(GYGestureRecognizerState value);

    virtual std::string ToString() const;
    int CompareTo(const GYAbstractGestureRecognizer& other) const;
    virtual bool touchesBegan(const GYTouchList& touches);
    virtual void touchesMoved(const GYTouchList& touches);
    virtual void touchesEnded(const GYTouchList& touches);
    virtual void fireRecognizedEvent() = 0;

    // Back to Possible without tracked touches.
    virtual void reset();

    // The mean position of the tracked touches, (0, 0) when none.
    engine::Vector2 touchLocation() const;
    engine::Vector2 startTouchLocation() const;
    const GYTouchList& trackingTouches() const { return _trackingTouches; }

    // One frame's touches; Began touches a recognizer takes are removed from the list.
    void recognizeTouches(GYTouchList& touches);

protected:
    virtual const char* className() const = 0;
    bool isTouchWithinBoundaryFrame(const GYTouch& touch) const;
    bool isTracking(const GYTouch* touch) const {
        for (const auto& t : _trackingTouches)
            if (t.get() == touch) return true;
        return false;
    }
    void untrack(const GYTouch* touch);
    // Pixels per centimetre of the screen.
    static float pixelsPerCm();

    GYTouchList _trackingTouches;
    GYTouchList _subsetOfTouchesBeingTracked;
    bool _sentTouchesBegan = false;
    bool _sentTouchesMoved = false;
    bool _sentTouchesEnded = false;

private:
    friend class Gestry;
    void CheckUI();
    const GYTouchList& populateSubsetOfTouchesBeingTracked(const GYTouchList& touches);

    GYGestureRecognizerState _state = GYGestureRecognizerState::Possible;
    // Set by the manager at each registration, 0 while not registered: a walk stops once it changes.
    uint64_t _registration = 0;
};
