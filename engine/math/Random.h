#pragma once
// Process-wide gameplay random numbers. Not for secrets. Deterministic after
// InitState(seed); safe to call from any thread (one shared state, locked).
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    static void InitState(int32_t seed);

    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform in [min, max], both ends included (order of the ends does not matter).
    static float Range(float min, float max);
    // Uniform in [min, max): max is excluded; min when min == max. With
    // min > max the result lies in (max, min].
    static int32_t Range(int32_t min, int32_t max);

    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

private:
    static uint32_t NextBits();
};

}  // namespace engine
