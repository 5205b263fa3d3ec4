/*
 * Turns one shared 128-bit generator state into floats, integers, points and rotations. NextBits
 * advances the state under the lock and returns 32 bits; value and the integer Range scale those
 * bits, and the shape methods redraw through the float Range until a candidate fits. The lock
 * covers one draw at a time, so a seed fixes the sequence of draws but not which thread receives
 * which. Without InitState, the first use seeds from the clock.
 */
#include "engine/math/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

// xoshiro128** over a splitmix-expanded seed: small, fast, good enough for games.
struct State {
    std::mutex mutex;
    uint32_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Seed(uint32_t* s, uint64_t seed) {
    const uint64_t a = SplitMix(seed), b = SplitMix(seed);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // All zeros would stay zero through the xors, shifts and rotations of NextBits, which would
    // then return 0 forever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

State& Global() {
    static State* state = [] {
        auto* st = new State;
        Seed(st->s, static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return st;
    }();
    return *state;
}

// k must lie in 1..31, because k = 0 would shift a 32-bit value by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(int32_t seed) {
    State& st = Global();
    std::lock_guard<std::mutex> lock(st.mutex);
    Seed(st.s, static_cast<uint32_t>(seed));
}

uint32_t Random::NextBits() {
    State& st = Global();
    std::lock_guard<std::mutex> lock(st.mutex);
    uint32_t* s = st.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] is overwritten below; the order of the updates is part of the generator.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::value() {
    // 24 bits fill a float mantissa exactly, so 0 and 1 are both reachable.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float r = min + (max - min) * value();
    // Guard the ends against rounding in the multiply-add.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

int32_t Random::Range(int32_t min, int32_t max) {
    // Also keeps span from being 0, which the remainders below would divide by.
    if (min == max) return min;
    const bool up = min < max;
    const uint64_t span = up ? static_cast<uint64_t>(static_cast<int64_t>(max) - min)
                             : static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // With a span of 10, 2^32 % 10 is 6, so limit is 4294967290 and the top six draws are retried.
    uint64_t r;
    do {
        r = NextBits();
    } while (r >= limit);
    const int64_t offset = static_cast<int64_t>(r % span);
    return static_cast<int32_t>(up ? static_cast<int64_t>(min) + offset : static_cast<int64_t>(min) - offset);
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, so a given seed yields the same x and y; parentheses
        // would leave the order open.
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float sq = p.sqrMagnitude();
        if (sq > 1e-6f) return p / std::sqrt(sq);
    }
}

Quaternion Random::rotation() {
    for (;;) {
        const Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        const float sq = Quaternion::Dot(q, q);
        // Dropping the corners of the 4D cube keeps directions even after normalising; about 31%
        // of candidates pass.
        if (sq > 1e-6f && sq <= 1.0f) return Quaternion::Normalize(q);
    }
}

}  // namespace engine
