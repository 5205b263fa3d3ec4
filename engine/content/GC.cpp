/*
 * Raises one shared event per collection request, and counts the request once its handlers return.
 */
#include "engine/content/GC.h"

namespace engine {

namespace {
int g_count = 0;
}

Event<>& GC::onCollect() {
    static Event<> e;
    return e;
}

int GC::Collect() {
    onCollect().Raise();
    return ++g_count;
}

int GC::CollectionCount() { return g_count; }

}  // namespace engine
