/*
 * Blends the virtual cameras on direct child objects, up to kMaxChildren, into one state by their
 * weights. State sums weighted positions, lenses and rotations in one pass and then divides by the
 * total, so the weights need not add up to 1.
 */
#include "engine/vcam/MixingCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

float MixingCamera::GetWeight(int index) const {
    return index >= 0 && index < kMaxChildren ? weights_[size_t(index)] : 0.0f;
}

void MixingCamera::SetWeight(int index, float weight) {
    if (index >= 0 && index < kMaxChildren) weights_[size_t(index)] = weight;
}

// The -1 for a null or foreign camera makes GetWeight return 0 and SetWeight do nothing.
int MixingCamera::IndexOf(const VirtualCamera* child) const {
    if (!child) return -1;
    const auto children = ChildCameras();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == child) return int(i);
    return -1;
}

float MixingCamera::GetWeight(const VirtualCamera* child) const { return GetWeight(IndexOf(child)); }
void MixingCamera::SetWeight(const VirtualCamera* child, float weight) { SetWeight(IndexOf(child), weight); }

// Slots count cameras, not children: with a camera, a plain object and a camera, the third child
// has slot 1. State has to count the same way.
std::vector<VirtualCamera*> MixingCamera::ChildCameras() const {
    std::vector<VirtualCamera*> out;
    for (Transform* t : transform()->children()) {
        if (out.size() == size_t(kMaxChildren)) break;
        if (VirtualCamera* v = t->gameObject()->GetComponent<VirtualCamera>()) out.push_back(v);
    }
    return out;
}

CameraState MixingCamera::State() const {
    CameraState out;
    float sum = 0;
    Quaternion first;
    bool haveFirst = false;
    float qx = 0, qy = 0, qz = 0, qw = 0;
    Vector3 pos;
    LensSettings lens{0, 0, 0, 0};
    int index = 0;
    for (Transform* t : transform()->children()) {
        if (index == kMaxChildren) break;
        const VirtualCamera* child = t->gameObject()->GetComponent<VirtualCamera>();
        if (!child) continue;
        // The slot is used up before the active test, so switching a child off does not shift its
        // siblings' weights.
        const float raw = weights_[size_t(index++)];
        // Negative or not a number: no part in the blend.
        const float w = raw > 0 && std::isfinite(raw) ? raw : 0.0f;
        if (w == 0 || !child->isActiveAndEnabled()) continue;
        const CameraState s = child->State();
        sum += w;
        pos += s.position * w;
        lens.fieldOfView += s.lens.fieldOfView * w;
        lens.orthographicSize += s.lens.orthographicSize * w;
        lens.nearClipPlane += s.lens.nearClipPlane * w;
        lens.farClipPlane += s.lens.farClipPlane * w;
        Quaternion q = s.rotation;
        if (!haveFirst) {
            first = q;
            haveFirst = true;
        } else if (Quaternion::Dot(first, q) < 0) {
            // q and -q are the same rotation; without a common sign, near-equal rotations could
            // cancel in the sum.
            q = Quaternion(-q.x, -q.y, -q.z, -q.w);
        }
        qx += q.x * w;
        qy += q.y * w;
        qz += q.z * w;
        qw += q.w * w;
    }
    // With no usable weight, or a total that overflowed, there is nothing to divide by and the
    // base class's state is used.
    if (!(sum > 0) || !std::isfinite(sum)) return VirtualCamera::State();
    out.position = pos / sum;
    // Weights 1 and 3 on fields of view 40 and 60 give 220 / 4 = 55.
    out.lens = LensSettings{lens.fieldOfView / sum, lens.orthographicSize / sum, lens.nearClipPlane / sum,
                            lens.farClipPlane / sum};
    const float len = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    // Rotations that almost cancel leave too little length to normalize, so the first blended
    // child's rotation is taken.
    out.rotation = len > 1e-6f ? Quaternion(qx / len, qy / len, qz / len, qw / len) : first;
    return out;
}

}  // namespace engine
