#pragma once
// The engine's activity counter, for code outside the engine that caches what it last saw of the active hierarchy.
#include <cstdint>

#include "engine/core/GameObject.h"

namespace engine {

// Read-only. Moves at least once whenever some object's place in the active hierarchy may have changed (an
// activation, a destroy, a reparent): two equal readings mean nothing moved in between.
inline uint64_t ActiveEpoch() { return detail::g_activeEpoch; }

}  // namespace engine
