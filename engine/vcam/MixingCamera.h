#pragma once
// A virtual camera that blends its first eight child virtual cameras (in
// child order) by weight: positions and lenses as weighted means, rotations
// as the normalised sum of sign-aligned quaternions. A weight below 0 counts
// as 0; weights that sum to 0 leave it its own pose and lens. Its children
// are never live on their own.
#include <array>
#include <vector>

#include "engine/vcam/VirtualCamera.h"

namespace engine {

class MixingCamera : public VirtualCamera {
public:
    static constexpr int kMaxChildren = 8;

    // Weights read back as set; an index outside 0-7 reads 0 and sets nothing.
    float GetWeight(int index) const;
    void SetWeight(int index, float weight);
    // By child camera; one that is not among the first eight reads 0.
    float GetWeight(const VirtualCamera* child) const;
    void SetWeight(const VirtualCamera* child, float weight);
    const std::array<float, kMaxChildren>& weights() const { return weights_; }

    // The virtual cameras on its child objects, in child order, at most eight.
    std::vector<VirtualCamera*> ChildCameras() const;

    // Its enabling and disabling (the base's) also decide whether its
    // children may be live.
    CameraState State() const override;

private:
    int IndexOf(const VirtualCamera* child) const;
    std::array<float, kMaxChildren> weights_{1, 1, 1, 1, 1, 1, 1, 1};
};

}  // namespace engine
