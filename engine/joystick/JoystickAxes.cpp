/*
 * Answers two named axes from two sources: a value set for a single frame, and the deflection of
 * the stick that holds the axes. GetAxis prefers the set value while its frame number matches the
 * current one. The shared state is reached through S(), which first clears it if the frame loop's
 * reset generation has changed.
 */
#include "engine/joystick/JoystickAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Axis {
    float set = 0;
    int64_t setFrame = -1;
    float held = 0;
};
struct State {
    Axis axes[2];
    const void* holder = nullptr;
    uint64_t generation = UINT64_MAX;
};

State& S() {
    static State s;
    // A loop reset drops whatever was set or held.
    const uint64_t g = FrameLoop::Instance().resetGeneration();
    if (s.generation != g) s = State{{}, nullptr, g};
    return s;
}

Axis* Find(std::string_view name) {
    if (name == JoystickAxes::kHorizontal) return &S().axes[0];
    if (name == JoystickAxes::kVertical) return &S().axes[1];
    return nullptr;
}

}  // namespace

float JoystickAxes::GetAxis(std::string_view name) {
    Axis* a = Find(name);
    if (!a) return 0;
    return a->setFrame == Time::frameCount() ? a->set : a->held;
}

bool JoystickAxes::SetAxis(std::string_view name, float value) {
    Axis* a = Find(name);
    if (!a || std::isnan(value)) return false;
    a->set = std::clamp(value, -1.0f, 1.0f);
    // The count rises when a frame begins, so a value set after frame 10 is stamped 11.
    a->setFrame = FrameLoop::Instance().inFrame() ? Time::frameCount() : Time::frameCount() + 1;
    return true;
}

void JoystickAxes::SetHeld(const JoystickStick* stick, float h, float v) {
    State& s = S();
    // Only the stick holding the axes lets go of them.
    if (h == 0 && v == 0) {
        // If stick B has taken over from stick A, A's later release is ignored and B's deflection
        // stays.
        if (s.holder != stick) return;
        s.holder = nullptr;
    } else {
        s.holder = stick;
    }
    s.axes[0].held = h;
    s.axes[1].held = v;
}

}  // namespace engine
