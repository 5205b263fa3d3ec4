#pragma once
// A recorded input: one JSON object per line, one line per frame, fed to the
// input source at each frame's input step (line 1 at the first frame).
//
//   {"touches": [{"id": 0, "phase": "began", "x": 540, "y": 1170}],
//    "mouse": {"x": 10, "y": 20, "down": [0], "up": [1]},
//    "wheel": 0.5, "acceleration": [0, 0, -1], "composition": "ni",
//    "keys": [{"code": 97, "char": "a", "control": true}, {"code": 97, "up": true}]}
//
// Touch phases: "began", "moved" (with x and y), "stationary", "ended",
// "canceled" (x and y optional: a last move). An empty line is a frame
// without input. A line that is not an object, holds a number that is not
// finite, an unknown phase or a finger id below 0 is refused with an error
// naming its line; that frame gets nothing and the rest runs on. A finger
// listed twice in one line keeps its later entry, with a warning.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputScript {
public:
    // Reads the whole file and starts feeding it from the next frame; false
    // with an error logged when the file cannot be read.
    static bool Load(const std::string& path);
    // The same from text; `name` names it in log lines.
    static void LoadText(const std::string& text, const std::string& name);
    static void Stop();

    // Engine use: injects one line's events (1-based number for messages).
    // False when the line was refused.
    static bool Apply(const std::string& line, size_t number, const std::string& name);
};

}  // namespace engine
