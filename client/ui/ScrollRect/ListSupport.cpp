/*
 * Guards the numbers that scripts hand to the lists and does the arithmetic of snapping. The
 * Accept functions answer false after logging, so that the caller can skip its assignment.
 * NearestChild yields an offset which SnapStep then takes as its way to go. Nothing is kept
 * between calls: the caller holds the position and passes it in again for each step.
 */
#include "client/ui/ScrollRect/ListSupport.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/Input.h"

namespace ListSupport {

// Refuses NaN and both infinities; zero and negative sizes pass.
bool AcceptSize(float v, const char* what, const engine::Object* list) {
    if (std::isfinite(v)) return true;
    engine::Log::Error(std::string("List ") + what + " must be a finite number", list);
    return false;
}

bool AcceptSize(engine::Vector2 v, const char* what, const engine::Object* list) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    engine::Log::Error(std::string("List ") + what + " must be a finite number", list);
    return false;
}

bool AcceptPerLine(int v, const engine::Object* list) {
    if (v >= 1) return true;
    engine::Log::Error("List maxPerLine must be at least 1, not " + std::to_string(v), list);
    return false;
}

bool IsPressHeld() { return engine::Input::GetMouseButton(0) || engine::Input::touchCount() == 1; }

int NearestChild(const engine::Transform* content, engine::Vector3 anchor, engine::Vector3& offset) {
    offset = engine::Vector3::zero;
    if (!content) return -1;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < content->childCount(); ++i) {
        engine::Vector3 p = content->GetChild(i)->position();
        float d = (anchor - p).magnitude();
        // The strict comparison keeps the earlier child: distances 5, 3, 3 give index 1. The first
        // child is taken whatever its distance, so an index comes back whenever there are
        // children.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            offset = anchor - p;
        }
    }
    return best;
}

engine::Vector3 SnapStep(engine::Vector3 position, engine::Vector3 offset, SnapAxes axes, float dt, float& speed) {
    // Grid masks neither axis.
    if (axes == SnapAxes::Horizontal) offset.y = 0;
    else if (axes == SnapAxes::Vertical) offset.x = 0;
    engine::Vector3 velocity = engine::Vector3::zero;
    // The smooth time is a divisor inside the damping, so a paused frame must not make it zero.
    const float smooth = dt > 0.0001f ? dt : 0.0001f;
    engine::Vector3 out = engine::Vector3::SmoothDamp(position, position + offset, velocity, smooth,
                                                      std::numeric_limits<float>::infinity(), dt);
    speed = velocity.magnitude();
    return out;
}

}  // namespace ListSupport
