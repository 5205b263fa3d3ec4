/*
 * Buffers injected input and turns it into one steady snapshot per frame. The injection calls
 * append Pending records through Queue; Advance, added to the frame loop's input step, runs the
 * feed, ages last frame's state, then applies the queue in arrival order. The getters read the
 * single InputState behind S(). EnsureHooked ties that state to the loop's reset generation: when
 * the loop has been reset, the next call that checks drops the old touches, keys, buttons and
 * queue and hooks Advance again.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Advance tests `kind <= Cancel` to tell touch events from the rest, so the four touch kinds must
// stay first.
enum class Kind { Begin, Move, End, Cancel, MousePos, MouseDown, MouseUp, Wheel, Accel, KeyDown, KeyUp, Composition };
// `id` is a finger id for touch kinds, a button index for mouse presses and releases, and a key
// code for keys. `value` carries a position, the acceleration, or the wheel movement in x.
struct Pending {
    Kind kind;
    int id = 0;
    Vector3 value;
    KeyEvent key;
    std::string text;
};

// `held` and `keysHeld` last across frames; `down`, `up`, `wheel`, `keysDown`, `keysUp` and
// `keyEvents` describe one frame and are emptied at the next Advance.
struct InputState {
    std::vector<Touch> touches;
    std::unordered_map<int, double> lastChange;  // by finger id
    std::vector<Pending> pending;
    Vector2 mouse;
    bool mousePresent = false;
    bool held[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    float wheel = 0;
    Vector3 acceleration;
    std::vector<int> keysHeld, keysDown, keysUp;
    std::vector<KeyEvent> keyEvents;
    std::string composition;
    bool touchSupported = true;
    std::function<void()> feed;
    uint64_t hookedGeneration = ~uint64_t(0);
};

// Built on first use, so a call made during another file's static initialization still finds a
// constructed state.
InputState& S() {
    static InputState s;
    return s;
}

// Leaves the mouse position and presence, the acceleration, touch support and the feed alone, so a
// running input script survives a loop reset.
void ClearFrameState(InputState& s) {
    s.touches.clear();
    s.lastChange.clear();
    s.pending.clear();
    std::fill(std::begin(s.held), std::end(s.held), false);
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    s.wheel = 0;
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.keyEvents.clear();
    s.composition.clear();
}

// The input step of each frame applies what was injected before it.
void EnsureHooked() {
    auto& loop = FrameLoop::Instance();
    auto& s = S();
    // One callback per generation: adding a second would run Advance twice a frame, and the second
    // run would wipe the down and up flags before game code saw them.
    if (s.hookedGeneration == loop.resetGeneration()) return;
    s.hookedGeneration = loop.resetGeneration();
    ClearFrameState(s);
    loop.onInput.Add([] { Input::Advance(); });
}

void Queue(Pending p) {
    // Must come before the push: hooking clears `pending`, which would drop the event just queued.
    EnsureHooked();
    S().pending.push_back(std::move(p));
}

// The pointer goes into the touches vector, so adding or erasing a touch may invalidate it;
// Advance looks it up anew for each event.
Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// The range matches the three-element button arrays, and callers test it before indexing them.
bool ValidButton(int b) { return b >= 0 && b < 3; }
bool Has(const std::vector<int>& v, int code) { return std::find(v.begin(), v.end(), code) != v.end(); }

}  // namespace

int Input::touchCount() {
    EnsureHooked();
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    EnsureHooked();
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[size_t(index)];
}

// A reference to the live list, which the next Advance rewrites in place; copy what must outlast
// the frame.
const std::vector<Touch>& Input::touches() {
    EnsureHooked();
    return S().touches;
}

bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }

Vector3 Input::mousePosition() { return Vector3(S().mouse); }
bool Input::mousePresent() { return S().mousePresent; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }

float Input::GetAxis(std::string_view name) {
    EnsureHooked();
    return name == "Mouse ScrollWheel" ? S().wheel : 0.0f;
}

Vector3 Input::acceleration() { return S().acceleration; }

bool Input::GetKey(int keyCode) {
    EnsureHooked();
    return Has(S().keysHeld, keyCode);
}
bool Input::GetKeyDown(int keyCode) {
    EnsureHooked();
    return Has(S().keysDown, keyCode);
}
bool Input::GetKeyUp(int keyCode) {
    EnsureHooked();
    return Has(S().keysUp, keyCode);
}
const std::vector<KeyEvent>& Input::keyEvents() {
    EnsureHooked();
    return S().keyEvents;
}
const std::string& Input::compositionString() {
    EnsureHooked();
    return S().composition;
}

void Input::BeginTouch(int fingerId, Vector2 position) { Queue({Kind::Begin, fingerId, Vector3(position), {}, {}}); }
void Input::MoveTouch(int fingerId, Vector2 position) { Queue({Kind::Move, fingerId, Vector3(position), {}, {}}); }
void Input::EndTouch(int fingerId) { Queue({Kind::End, fingerId, {}, {}, {}}); }
void Input::CancelTouch(int fingerId) { Queue({Kind::Cancel, fingerId, {}, {}, {}}); }
void Input::SetMousePosition(Vector2 position) { Queue({Kind::MousePos, 0, Vector3(position), {}, {}}); }
void Input::PressMouseButton(int button) { Queue({Kind::MouseDown, button, {}, {}, {}}); }
void Input::ReleaseMouseButton(int button) { Queue({Kind::MouseUp, button, {}, {}, {}}); }
void Input::ScrollMouseWheel(float delta) { Queue({Kind::Wheel, 0, Vector3(delta, 0, 0), {}, {}}); }
void Input::SetAcceleration(Vector3 acceleration) { Queue({Kind::Accel, 0, acceleration, {}, {}}); }

void Input::PressKey(int keyCode, char16_t character, KeyModifiers m) {
    KeyEvent e{KeyEvent::Type::KeyDown, keyCode, character, m.control, m.command, m.alt, m.shift};
    Queue({Kind::KeyDown, keyCode, {}, e, {}});
}

void Input::ReleaseKey(int keyCode, KeyModifiers m) {
    KeyEvent e{KeyEvent::Type::KeyUp, keyCode, 0, m.control, m.command, m.alt, m.shift};
    Queue({Kind::KeyUp, keyCode, {}, e, {}});
}

void Input::SetCompositionString(std::string text) { Queue({Kind::Composition, 0, {}, {}, std::move(text)}); }

void Input::SetFeed(std::function<void()> feed) {
    // Hooks here too, since a feed has to run even when nothing has been injected yet.
    EnsureHooked();
    S().feed = std::move(feed);
}

void Input::Advance() {
    auto& s = S();
    if (s.feed) {
        // Kept alive while it runs: it may replace itself.
        auto feed = s.feed;
        feed();
    }
    // The feed has run by now, so what it queued is applied in this same step, not a frame later.
    const double now = Time::unscaledTimeAsDouble();
    // Touches that ended last frame are gone; the others rest unless moved.
    std::erase_if(s.touches, [&s](const Touch& t) {
        // Ended and Canceled stay visible for one frame. Removing the touch also frees its finger
        // id for a new Begin.
        const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (gone) s.lastChange.erase(t.fingerId);
        return gone;
    });
    // Resting is the default: a move or an end in the queue below overrides it. A resting finger's
    // deltaTime keeps growing because its stamp is left alone.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
        t.deltaTime = float(now - s.lastChange[t.fingerId]);
    }
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    s.wheel = 0;
    s.keysDown.clear();
    s.keysUp.clear();
    s.keyEvents.clear();
    auto pending = std::move(s.pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    s.pending.clear();
    // A finger's change is stamped once per frame, after all of its events.
    auto changed = [&s, now](Touch& t) {
        // A second call in the same frame would give 0: with a last change at 1.00 s and now at
        // 1.05 s the first call yields 0.05 and sets the stamp to 1.05. The callers therefore test
        // the phase first.
        t.deltaTime = float(now - s.lastChange[t.fingerId]);
        s.lastChange[t.fingerId] = now;
    };
    for (const Pending& p : pending) {
        Touch* t = p.kind <= Kind::Cancel ? FindTouch(p.id) : nullptr;
        switch (p.kind) {
        case Kind::Begin:
            if (t) break;  // a finger cannot go down twice
            s.touches.push_back(Touch{p.id, Vector2(p.value), Vector2(p.value), Vector2::zero, 0, TouchPhase::Began, 1});
            s.lastChange[p.id] = now;
            break;
        case Kind::Move:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
            // Moves within a frame add up: from x 10 to 14 and then to 20 gives 4 + 6 = 10.
            t->deltaPosition += Vector2(p.value) - t->position;
            t->position = Vector2(p.value);
            // A finger that lands and moves in one frame still reports Began, at its latest
            // position; rawPosition keeps the landing point.
            if (t->phase != TouchPhase::Began) {
                if (t->phase != TouchPhase::Moved) changed(*t);
                t->phase = TouchPhase::Moved;
            }
            break;
        case Kind::End:
        case Kind::Cancel:
            if (!t) break;
            // A finger that moved this frame was stamped by the move and one that began was
            // stamped at Begin, so only a resting one needs it here.
            if (t->phase == TouchPhase::Stationary) changed(*t);
            t->phase = p.kind == Kind::End ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        case Kind::MousePos:
            s.mouse = Vector2(p.value);
            s.mousePresent = true;
            break;
        case Kind::MouseDown:
            s.mousePresent = true;
            // Pressing a held button sets no new down flag. A press and release in one frame leave
            // down and up both true and held false.
            if (ValidButton(p.id) && !s.held[p.id]) s.held[p.id] = s.down[p.id] = true;
            break;
        case Kind::MouseUp:
            s.mousePresent = true;
            if (ValidButton(p.id) && s.held[p.id]) {
                s.held[p.id] = false;
                s.up[p.id] = true;
            }
            break;
        case Kind::Wheel:
            // Several scrolls in a frame add up; one NaN would spoil the sum, so non-finite values
            // are dropped.
            if (std::isfinite(p.value.x)) s.wheel += p.value.x;
            break;
        case Kind::Accel:
            s.acceleration = p.value;
            break;
        case Kind::KeyDown:
            if (Has(s.keysHeld, p.id)) break;
            s.keysHeld.push_back(p.id);
            s.keysDown.push_back(p.id);
            s.keyEvents.push_back(p.key);
            break;
        case Kind::KeyUp:
            // A release without a matching press leaves no trace, neither in `keysUp` nor in
            // `keyEvents`.
            if (!Has(s.keysHeld, p.id)) break;
            std::erase(s.keysHeld, p.id);
            s.keysUp.push_back(p.id);
            s.keyEvents.push_back(p.key);
            break;
        case Kind::Composition:
            // Stays until the next composition event, unlike the per-frame key lists; an empty
            // text ends it.
            s.composition = p.text;
            break;
        }
    }
}

void Input::ResetForTests() {
    auto& s = S();
    // The sentinel sends EnsureHooked down its full path, which clears the per-frame state not set
    // here.
    s.hookedGeneration = ~uint64_t(0);
    s.mouse = Vector2::zero;
    s.mousePresent = false;
    s.acceleration = Vector3::zero;
    s.touchSupported = true;
    s.feed = nullptr;
    EnsureHooked();
}

}  // namespace engine
