#pragma once
// A rigid body: what its colliders belong to. Its settings are kept for the code that reads them; bodies never
// move by themselves (nothing here simulates).
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int32_t(a) | int32_t(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) { return (int32_t(set) & int32_t(c)) == int32_t(c); }

class Rigidbody : public Component {
public:
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool v) { isKinematic_ = v; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool v) { useGravity_ = v; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints v) { constraints_ = v; }
    float mass() const { return mass_; }
    void SetMass(float v) { mass_ = v; }


private:
    template <class F, class C>
    friend void DeclareRigidbodyFields(F& field, C& c);
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float mass_ = 1;
};

}  // namespace engine
