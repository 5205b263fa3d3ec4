#pragma once
#include <cstdint>
// Easing curves: map a normalised time 0..1 to a progress.

namespace engine {

enum class Ease : uint8_t {
    Unset,  // takes the default ease when the tween starts
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
};

// `t` is clamped to 0..1; Unset evaluates as Linear.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
