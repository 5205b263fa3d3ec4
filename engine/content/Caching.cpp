/*
 * Counts the clear requests made on the main thread and reports success for each, without removing
 * anything.
 */
#include "engine/content/Caching.h"

#include "engine/core/Threads.h"

namespace engine {

namespace {
int g_clears = 0;
}

bool Caching::ClearCache() {
    detail::CheckMainThread("Caching.ClearCache");
    ++g_clears;
    return true;
}

int Caching::clearCount() { return g_clears; }

void Caching::ResetForTests() { g_clears = 0; }

}  // namespace engine
