#pragma once
// The garbage-collection hook: code that keeps its own caches (the script host, pools) registers to be asked to
// drop what it no longer needs when a collection is requested.
#include "engine/core/Event.h"

namespace engine {

class GC {
public:
    static Event<>& onCollect();
    // Runs every registered collector; returns how many collections ran so far.
    static int Collect();
    static int CollectionCount();
};

}  // namespace engine
