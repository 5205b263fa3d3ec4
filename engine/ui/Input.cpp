#include "engine/ui/Input.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

enum class Kind { Begin, Move, End, Cancel, MousePos, MouseDown, MouseUp };
struct Pending {
    Kind kind;
    int id;
    Vector2 pos;
};

struct InputState {
    std::vector<Touch> touches;
    std::vector<Pending> pending;
    Vector2 mouse;
    bool mousePresent = false;
    bool held[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    uint64_t hookedGeneration = ~uint64_t(0);
};

InputState& S() {
    static InputState s;
    return s;
}

// The input step of each frame applies what was injected before it.
void EnsureHooked() {
    auto& loop = FrameLoop::Instance();
    auto& s = S();
    if (s.hookedGeneration == loop.resetGeneration()) return;
    s.hookedGeneration = loop.resetGeneration();
    s.touches.clear();
    s.pending.clear();
    std::fill(std::begin(s.held), std::end(s.held), false);
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    loop.onInput.Add([] { Input::Advance(); });
}

void Queue(Kind kind, int id, Vector2 pos) {
    EnsureHooked();
    S().pending.push_back({kind, id, pos});
}

Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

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

const std::vector<Touch>& Input::touches() {
    EnsureHooked();
    return S().touches;
}

Vector3 Input::mousePosition() { return Vector3(S().mouse); }
bool Input::mousePresent() { return S().mousePresent; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }

void Input::BeginTouch(int fingerId, Vector2 position) { Queue(Kind::Begin, fingerId, position); }
void Input::MoveTouch(int fingerId, Vector2 position) { Queue(Kind::Move, fingerId, position); }
void Input::EndTouch(int fingerId) { Queue(Kind::End, fingerId, {}); }
void Input::CancelTouch(int fingerId) { Queue(Kind::Cancel, fingerId, {}); }
void Input::SetMousePosition(Vector2 position) { Queue(Kind::MousePos, 0, position); }
void Input::PressMouseButton(int button) { Queue(Kind::MouseDown, button, {}); }
void Input::ReleaseMouseButton(int button) { Queue(Kind::MouseUp, button, {}); }

void Input::Advance() {
    auto& s = S();
    // Touches that ended last frame are gone; the others rest unless moved.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
    }
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (const Pending& p : pending) {
        Touch* t = p.kind <= Kind::Cancel ? FindTouch(p.id) : nullptr;
        switch (p.kind) {
        case Kind::Begin:
            if (t) break;  // a finger cannot go down twice
            s.touches.push_back(Touch{p.id, p.pos, p.pos, Vector2::zero, TouchPhase::Began, 1});
            break;
        case Kind::Move:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
            t->deltaPosition += p.pos - t->position;
            t->position = p.pos;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            break;
        case Kind::End:
        case Kind::Cancel:
            if (t) t->phase = p.kind == Kind::End ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        case Kind::MousePos:
            s.mouse = p.pos;
            s.mousePresent = true;
            break;
        case Kind::MouseDown:
            s.mousePresent = true;
            if (ValidButton(p.id) && !s.held[p.id]) s.held[p.id] = s.down[p.id] = true;
            break;
        case Kind::MouseUp:
            s.mousePresent = true;
            if (ValidButton(p.id) && s.held[p.id]) {
                s.held[p.id] = false;
                s.up[p.id] = true;
            }
            break;
        }
    }
}

void Input::ResetForTests() {
    auto& s = S();
    s.hookedGeneration = ~uint64_t(0);
    s.mouse = Vector2::zero;
    s.mousePresent = false;
    EnsureHooked();
}

}  // namespace engine
