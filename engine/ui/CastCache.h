#pragma once
// Casts of components to the interfaces events and canvases look for, made
// once per concrete type (the engine's component lookups share the cache).
#include "engine/core/CastCache.h"

namespace engine::ui_detail {

using engine::detail::CachedCast;

}  // namespace engine::ui_detail
