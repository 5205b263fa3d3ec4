#pragma once
// Float comparisons with a tolerance of 0.01 unless told otherwise.
#include <cmath>

#include "engine/math/Vector2.h"

class Precision {
public:
    static constexpr float Epsilon = 0.01f;
    static bool Equal(float a, float b) { return std::abs(a - b) < Epsilon; }
    static bool Equal(float a, float b, float epsilon) { return std::abs(a - b) < epsilon; }
    // A negative epsilon means the default one.
    static bool Equal(engine::Vector2 a, engine::Vector2 b, float epsilon) {
        const float e = epsilon < 0 ? Epsilon : epsilon;
        return Equal(a.x, b.x, e) && Equal(a.y, b.y, e);
    }
};
