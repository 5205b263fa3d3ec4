#pragma once
// The joystick package's axes "Horizontal" and "Vertical", each in -1..1. A value set for a frame reads in that
// frame only (set between frames: in the next one); otherwise a held stick's deflection reads, else 0.
#include <string_view>

namespace engine {

class JoystickStick;

class JoystickAxes {
public:
    static constexpr std::string_view kHorizontal = "Horizontal";
    static constexpr std::string_view kVertical = "Vertical";

    // 0 for other names.
    static float GetAxis(std::string_view name);
    // Clamped to -1..1; other names and values that are not numbers are refused (false).
    static bool SetAxis(std::string_view name, float value);

private:
    friend class JoystickStick;
    // The deflection of the stick being held (0, 0 when released).
    static void SetHeld(const JoystickStick* stick, float h, float v);
};

}  // namespace engine
