#pragma once
// Touch, mouse, keyboard, wheel, accelerometer and input-method input. Tests
// and the runner's input script inject events; they take effect at the input
// step of the next frame (the latch), so a whole frame sees one state.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;     // where it began
    Vector2 deltaPosition;   // since the last frame
    float deltaTime = 0;     // seconds since this finger's last change
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Key codes are the platform's numbers (letters as their lower-case ASCII
// code, return 13, backspace 8, delete 127, arrows 273 to 276...).
struct KeyEvent {
    enum class Type { KeyDown = 0, KeyUp = 1 };
    Type type = Type::KeyDown;
    int keyCode = 0;
    char16_t character = 0;  // 0 when the key types nothing
    bool control = false;
    bool command = false;
    bool alt = false;
    bool shift = false;
};

struct KeyModifiers {
    bool control = false;
    bool command = false;
    bool alt = false;
    bool shift = false;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch for a bad index
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static void SetTouchSupported(bool supported);

    static Vector3 mousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The emulated device has no mouse until something moves or presses one.
    static bool mousePresent();

    // "Mouse ScrollWheel" reads this frame's wheel movement; unknown names read 0.
    static float GetAxis(std::string_view name);
    static Vector3 acceleration();

    static bool GetKey(int keyCode);
    static bool GetKeyDown(int keyCode);
    static bool GetKeyUp(int keyCode);
    // This frame's key events, in the order they came.
    static const std::vector<KeyEvent>& keyEvents();
    // The input method's text still being composed ("" when none).
    static const std::string& compositionString();

    // Injection.
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);
    static void SetMousePosition(Vector2 position);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    static void ScrollMouseWheel(float delta);
    static void SetAcceleration(Vector3 acceleration);
    // A key that is already held gives no second key-down.
    static void PressKey(int keyCode, char16_t character = 0, KeyModifiers modifiers = {});
    static void ReleaseKey(int keyCode, KeyModifiers modifiers = {});
    static void SetCompositionString(std::string text);

    // Called at the start of every input step, before the latch (the
    // runner's input script injects its frame from here). Null removes it.
    static void SetFeed(std::function<void()> feed);

    // Engine use: applies what was injected (hooked to the frame's input step).
    static void Advance();
    static void ResetForTests();
};

}  // namespace engine
