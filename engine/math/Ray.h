/*
 * Keeps direction_ normalised on construction and in SetDirection, so the distance given to
 * GetPoint is a true length.
 */
#pragma once
// Half-line from origin along a unit direction.
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.normalized()) {}

    constexpr Vector3 origin() const { return origin_; }
    constexpr Vector3 direction() const { return direction_; }
    void SetOrigin(Vector3 o) { origin_ = o; }
    // An input of length 1e-5 or less is stored as zero, and GetPoint then returns the origin for
    // finite distances.
    void SetDirection(Vector3 d) { direction_ = d.normalized(); }

    constexpr Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
