#pragma once
// For caches of what renderers draw: a mark that grows with every change such a
// cache may depend on besides transforms and activation (layers, enabling,
// components added or destroyed, renderers' materials, sorting and meshes,
// meshes' bounds), so that equal marks mean none of those changed in between.
#include <atomic>
#include <cstdint>

namespace engine::detail {
inline std::atomic<uint64_t> g_drawChangeMark{1};
inline void NoteDrawChange() { g_drawChangeMark.fetch_add(1, std::memory_order_relaxed); }
inline uint64_t LastDrawChangeMark() { return g_drawChangeMark.load(std::memory_order_relaxed); }
}  // namespace engine::detail
