#pragma once
// Which frames draw pixels. A 1080 x 2340 frame costs milliseconds and most frames are read by nobody, so a frame
// draws only when the setting pictures=always is on, when something asked before its rendering (Request, for the
// next rendering; Hold, counted, while a reader needs every frame), when the end-of-camera-rendering event has
// listeners, or for a screenshot. A frame that draws nothing touches no pixel: reads see the last drawn picture.
// Rendering a camera on its own always draws. Main thread only.
#include <cstdint>
#include <string>

namespace engine {

class Pictures {
public:
    static void Request();
    static void Hold();
    static void Release();
    static int holds();
    // Whether the frame being rendered draws pixels (decided when its rendering begins).
    static bool drawing();
    // The rendering hook's own: decides for the frame starting now and forgets the request.
    static bool BeginFrame(bool listeners);
    static void EndFrame();
    // Frames that drew pixels so far.
    static int64_t drawnFrames();

    // Writes the screen as PNG after frame `frame` (Time::frameCount) of the frame loop.
    static void ScheduleScreenshot(int64_t frame, std::string file);
    static void ResetForTests();
};

}  // namespace engine
