#pragma once
// A static that lives for one run of the engine: it starts again from its initial value after the frame loop
// was reset, so that state kept "for the whole run" does not leak into the next one.
#include <cstdint>
#include <utility>

#include "engine/core/FrameLoop.h"

template <class T>
class GYRunScoped {
public:
    explicit GYRunScoped(T initial = T()) : initial_(std::move(initial)) {}
    T& get() {
        const uint64_t g = engine::FrameLoop::Instance().resetGeneration();
        if (g != generation_ || !fresh_) {
            value_ = initial_;
            generation_ = g;
            fresh_ = true;
        }
        return value_;
    }

private:
    T initial_;
    T value_{};
    uint64_t generation_ = 0;
    bool fresh_ = false;
};
