#pragma once
// For caches of world placements (physics): a mark that grows with every change of any transform's local
// values or parent, so that equal marks mean no transform changed in between. Main thread only.
#include <cstdint>

namespace engine::detail {
uint64_t LastTransformChangeMark();
}  // namespace engine::detail
