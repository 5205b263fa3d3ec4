/*
 * Takes one recognizer through a frame: recognizeTouches walks the touch list from the back and
 * calls the touchesBegan, touchesMoved and touchesEnded overrides, which advance the gesture
 * through setState. The interface check runs just before touchesBegan, so its result is ready for
 * a handler that fires from there. The touch list is edited in place, which is how a recognizer
 * claims a touch. The excluded names and the scratch of the interface check are common to all
 * recognizers, while the tracked touches and the state belong to each one.
 */
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"

#include <algorithm>

#include "client/scene/Gestry/GYRunScoped.h"
#include "client/ui/UIManager.h"
#include "engine/core/Format.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

using engine::TouchPhase;
using State = GYGestureRecognizerState;

const char* GYTouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "Unknown";
}

const char* GYGestureRecognizerStateName(State state) {
    switch (state) {
        case State::Possible: return "Possible";
        case State::Began: return "Began";
        case State::FailedOrEnded: return "FailedOrEnded";
        case State::RecognizedAndStillRecognizing: return "RecognizedAndStillRecognizing";
        case State::Recognized: return "Recognized";
    }
    return "Unknown";
}

namespace {
GYRunScoped<std::vector<std::string>> g_excludeUIModuleList;

// Scratch of the interface check, shared by every recognizer (nothing in it calls out).
struct UICheckScratch {
    std::vector<engine::RaycastResult> results;
    std::vector<engine::GraphicRaycaster*> raycasters;
    engine::PointerEventData pointer;
};
// The single instance lets the vectors keep their capacity between checks, so each check has to
// clear or overwrite what the last one left.
UICheckScratch& Scratch() {
    static UICheckScratch s;
    return s;
}
}  // namespace

const std::vector<std::string>& GYAbstractGestureRecognizer::excludeUIModuleList() { return g_excludeUIModuleList.get(); }

void GYAbstractGestureRecognizer::AddExcludeUIModuleList(const std::string& name) {
    auto& list = g_excludeUIModuleList.get();
    // The same name may come in with many taps; keeping it once stops the search in CheckUI from
    // growing with them.
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

float GYAbstractGestureRecognizer::pixelsPerCm() {
    const float dpi = engine::Screen::dpi();
    // A density of 0 means none was reported and would give a scale of 0. The constant equals 160
    // / 2.54, so such a screen counts as 160 dpi; a reported 320 dpi gives about 126 pixels per
    // centimetre.
    return dpi == 0 ? 62.992126f : dpi / 2.54f;
}

// The event has to come before the reset, since handlers read touchLocation and the reset empties
// the tracked touches. With the base reset, a caller that sets Recognized or FailedOrEnded finds
// the state at Possible afterwards. RecognizedAndStillRecognizing stays, and fires again each time
// it is set.
void GYAbstractGestureRecognizer::setState(State value) {
    _state = value;
    if (value == State::RecognizedAndStillRecognizing || value == State::Recognized) fireRecognizedEvent();
    if (value == State::Recognized || value == State::FailedOrEnded) reset();
}

void GYAbstractGestureRecognizer::reset() {
    _state = State::Possible;
    _trackingTouches.clear();
}

std::string GYAbstractGestureRecognizer::ToString() const {
    const engine::Vector2 at = touchLocation();
    return engine::Format("[{0}] state: {1}, location: {2}, zIndex: {3}", className(), GYGestureRecognizerStateName(_state),
                          engine::Format("({0:F2}, {1:F2})", at.x, at.y), zIndex);
}

int GYAbstractGestureRecognizer::CompareTo(const GYAbstractGestureRecognizer& other) const {
    // Compared instead of subtracted, because zIndex is unsigned: 1 - 3 would wrap to a huge
    // positive number.
    return zIndex < other.zIndex ? -1 : (zIndex > other.zIndex ? 1 : 0);
}

bool GYAbstractGestureRecognizer::touchesBegan(const GYTouchList&) { return false; }
void GYAbstractGestureRecognizer::touchesMoved(const GYTouchList&) {}
void GYAbstractGestureRecognizer::touchesEnded(const GYTouchList&) {}

engine::Vector2 GYAbstractGestureRecognizer::touchLocation() const {
    // Leaves before the division, whose divisor would be 0. Touches at (100, 200) and (300, 400)
    // sum to (400, 600) and give (200, 300).
    if (_trackingTouches.empty()) return {};
    engine::Vector2 sum;
    for (const auto& t : _trackingTouches) sum += t->position;
    return sum / float(_trackingTouches.size());
}

engine::Vector2 GYAbstractGestureRecognizer::startTouchLocation() const {
    if (_trackingTouches.empty()) return {};
    engine::Vector2 sum;
    for (const auto& t : _trackingTouches) sum += t->startPosition;
    return sum / float(_trackingTouches.size());
}

bool GYAbstractGestureRecognizer::isTouchWithinBoundaryFrame(const GYTouch& touch) const {
    return !boundaryFrame || boundaryFrame->contains(touch.position);
}

// Matches by address and does nothing for a touch that is not tracked. The erase drops this list's
// share of the touch, so a caller that goes on using the pointer needs another owner for it.
void GYAbstractGestureRecognizer::untrack(const GYTouch* touch) {
    auto it = std::find_if(_trackingTouches.begin(), _trackingTouches.end(), [touch](const auto& t) { return t.get() == touch; });
    if (it != _trackingTouches.end()) _trackingTouches.erase(it);
}

// The result is either the argument itself or the member scratch list, so it holds only until the
// touches change or the next call. With three touches of which two are tracked, the scratch list
// gets those two in their original order.
const GYTouchList& GYAbstractGestureRecognizer::populateSubsetOfTouchesBeingTracked(const GYTouchList& touches) {
    // Usually every live touch is tracked: the list itself is the subset, and nothing is copied.
    size_t tracked = 0;
    for (const auto& t : touches)
        if (isTracking(t.get())) ++tracked;
    if (tracked == touches.size()) return touches;
    _subsetOfTouchesBeingTracked.clear();
    for (const auto& t : touches)
        if (isTracking(t.get())) _subsetOfTouchesBeingTracked.push_back(t);
    return _subsetOfTouchesBeingTracked;
}

void GYAbstractGestureRecognizer::CheckUI() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return;
    // Cleared before the tests, so that each early return below leaves the gesture marked as not
    // over the interface.
    isOnQUIX = false;
    isOnQUIX_Obj = nullptr;
    bool over = false;
    if (engine::Input::touchSupported()) {
        for (const engine::Touch& t : engine::Input::touches()) {
            if (es->IsPointerOverGameObject(t.fingerId)) {
                over = true;
                break;
            }
        }
    } else {
        over = es->IsPointerOverGameObject(-1);
    }
    // The raycasts below serve to find which element was hit; with no pointer over the interface
    // they are spared.
    if (!over) return;
    engine::GameObject* canvas = UIManager::UICanvasObj();
    if (!canvas) return;
    // The first touch's position stands for the gesture, whichever finger began it.
    const auto& touches = engine::Input::touches();
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 at = touches.empty() ? engine::Vector2(mouse.x, mouse.y) : touches.front().position;
    UICheckScratch& s = Scratch();
    s.pointer = engine::PointerEventData();
    s.pointer.position = s.pointer.pressPosition = at;
    s.raycasters = canvas->GetComponentsInChildren<engine::GraphicRaycaster>();
    const auto& excluded = excludeUIModuleList();
    engine::GameObject* found = nullptr;
    for (engine::GraphicRaycaster* rc : s.raycasters) {
        if (!rc->isActiveAndEnabled()) continue;
        s.results.clear();
        rc->Raycast(s.pointer, s.results);
        for (const engine::RaycastResult& r : s.results) {
            engine::GameObject* go = r.gameObject.Get();
            if (!go) continue;
            // An excluded element is passed over without ending the search, so one beneath it
            // still counts: with "A" excluded and lying over "B", the result is "B". Only the hit
            // object's own name is compared, not those of its parents.
            if (std::find(excluded.begin(), excluded.end(), go->name()) != excluded.end()) continue;
            found = go;
            break;
        }
        if (found) break;
    }
    // Drops the references to the hit objects, which the static scratch would otherwise hold until
    // the next check.
    s.results.clear();
    isOnQUIX_Obj = found;
    isOnQUIX = found != nullptr;
}

void GYAbstractGestureRecognizer::recognizeTouches(GYTouchList& touches) {
    if (!enabled || _state == State::FailedOrEnded || _state == State::Recognized) return;
    const uint64_t registration = _registration;
    // A handler may remove this recognizer from its manager: it then sees no more touches this frame.
    auto gone = [this, registration] { return _registration != registration; };
    _sentTouchesBegan = _sentTouchesMoved = _sentTouchesEnded = false;
    for (int i = int(touches.size()) - 1; i >= 0; --i) {
        // The list may have shrunk during a handler. Setting i to the size lets the loop's
        // decrement land on the last entry: with i at 4 and two touches left, i becomes 2 and then
        // 1.
        if (i >= int(touches.size())) {
            i = int(touches.size());
            continue;
        }
        // The manager's records outlive the walk.
        const GYTouch* touch = touches[size_t(i)].get();
        switch (touch->phase) {
            case TouchPhase::Began: {
                // A touch outside the frame leaves the flag down, so another touch that began this
                // frame inside it can still start the gesture.
                if (_sentTouchesBegan || !isTouchWithinBoundaryFrame(*touch)) break;
                CheckUI();
                const bool taken = touchesBegan(touches);
                _sentTouchesBegan = true;
                if (gone()) return;
                if (taken && zIndex > 0) {
                    // Taken touches are hidden from the recognizers behind this one.
                    int removedBelow = 0;
                    for (int j = int(touches.size()) - 1; j >= 0; --j) {
                        if (touches[size_t(j)]->phase != TouchPhase::Began) continue;
                        if (j < i) ++removedBelow;
                        touches.erase(touches.begin() + j);
                    }
                    // Each removal below i shifts the unvisited touches down by one. With Began,
                    // Moved, Began and i at 2, both Began touches go, one of them below i; i
                    // becomes 1, and the decrement brings it to the Moved touch, now at 0. Without
                    // the correction the walk could visit a touch twice.
                    i -= removedBelow;
                }
                break;
            }
            case TouchPhase::Stationary:
                if (!MoveIsCheckStationary) break;
                [[fallthrough]];
            case TouchPhase::Moved:
                if (_sentTouchesMoved) break;
                // This route passes untracked touches too, which a recognizer needs to notice a
                // finger sliding into its frame.
                if (alwaysSendTouchesMoved) {
                    _sentTouchesMoved = true;
                    touchesMoved(touches);
                } else if (const GYTouchList& subset = populateSubsetOfTouchesBeingTracked(touches); !subset.empty()) {
                    _sentTouchesMoved = true;
                    touchesMoved(subset);
                }
                if (gone()) return;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (_sentTouchesEnded) break;
                // The subset holds all tracked touches, not just the lifted ones, and is sent once
                // per frame even when several fingers lift together. Overrides therefore have to
                // look at each touch's phase.
                if (const GYTouchList& subset = populateSubsetOfTouchesBeingTracked(touches); !subset.empty()) {
                    _sentTouchesEnded = true;
                    touchesEnded(subset);
                }
                if (gone()) return;
                break;
        }
    }
}
