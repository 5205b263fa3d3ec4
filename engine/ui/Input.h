#pragma once
// Touch and mouse input. Tests and the runner inject events; they take effect
// at the input step of the next frame, so a whole frame sees one state.
// Main thread only.
#include <cstdint>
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
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch for a bad index
    static const std::vector<Touch>& touches();

    static Vector3 mousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The emulated device has no mouse until something moves or presses one.
    static bool mousePresent();

    // Injection.
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);
    static void SetMousePosition(Vector2 position);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);

    // Engine use: applies what was injected (hooked to the frame's input step).
    static void Advance();
    static void ResetForTests();
};

}  // namespace engine
