#pragma once
// A record of what the pipeline did, for tests: every executed operation and
// every own step, with its camera, pass, event, arguments and the ids of the
// renderers drawn, per frame. Off unless asked for.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RenderLogEntry {
    int64_t frame = 0;
    std::string camera;
    std::string pass;  // profiling name; the step's name for own steps
    int event = 0;
    std::string op;    // "Step" for own steps
    std::string args;
    std::vector<int32_t> drawn;  // renderer instance ids, in draw order
};

class RenderLog {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    static void Clear();
    static const std::vector<RenderLogEntry>& entries();
    static void Add(RenderLogEntry e);
    // "camera|pass|event|op|args" per entry, for compact assertions.
    static std::vector<std::string> Lines();
};

}  // namespace engine
