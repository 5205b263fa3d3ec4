/*
 * Counts vibration requests in one process-wide atomic; relaxed ordering is enough because the
 * count guards no other data.
 */
#include "engine/core/Handheld.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int64_t> g_vibrations{0};
}

void Handheld::Vibrate() { g_vibrations.fetch_add(1, std::memory_order_relaxed); }
int64_t Handheld::vibrations() { return g_vibrations.load(std::memory_order_relaxed); }
void Handheld::ResetForTests() { g_vibrations.store(0, std::memory_order_relaxed); }

}  // namespace engine
