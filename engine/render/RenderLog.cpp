/*
 * Keeps entries in one process-wide list that grows only while logging is on; switching it off
 * keeps what was recorded until Clear.
 */
#include "engine/render/RenderLog.h"

namespace engine {

namespace {
struct LogState {
    bool on = false;
    std::vector<RenderLogEntry> entries;
};
LogState& L() {
    // Never deleted, so a call made during static destruction still finds it.
    static LogState* s = new LogState;
    return *s;
}
}  // namespace

void RenderLog::SetEnabled(bool on) { L().on = on; }
bool RenderLog::enabled() { return L().on; }
void RenderLog::Clear() { L().entries.clear(); }
const std::vector<RenderLogEntry>& RenderLog::entries() { return L().entries; }
void RenderLog::Add(RenderLogEntry e) {
    if (L().on) L().entries.push_back(std::move(e));
}
std::vector<std::string> RenderLog::Lines() {
    std::vector<std::string> out;
    for (auto& e : L().entries)
        out.push_back(e.camera + "|" + e.pass + "|" + std::to_string(e.event) + "|" + e.op + "|" + e.args);
    return out;
}

}  // namespace engine
