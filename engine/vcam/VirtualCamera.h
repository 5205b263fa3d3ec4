#pragma once
// A virtual camera: a pose (its transform's world pose) and a lens that a
// brain copies to the camera it drives when this one is live. The live one
// is the active, enabled virtual camera with the highest priority (ties to
// the one enabled most recently); children of a mixing camera are never live
// on their own. The choice is cached and made again only after an enable,
// disable or priority change, so asking every frame costs next to nothing.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct LensSettings {
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

// What a virtual camera gives its brain.
struct CameraState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    LensSettings lens;
};

class VirtualCamera : public Behaviour {
public:
    VirtualCamera();
    ~VirtualCamera() override;

    int priority() const { return priority_; }
    void SetPriority(int v);
    const LensSettings& lens() const { return lens_; }
    void SetLens(const LensSettings& lens) { lens_ = lens; }
    float fieldOfView() const { return lens_.fieldOfView; }
    void SetFieldOfView(float v) { lens_.fieldOfView = v; }

    // Its transform's world pose and its lens (a mixing camera blends).
    virtual CameraState State() const;

    // The live virtual camera among all (null when none).
    static VirtualCamera* Live();
    // Whether its parent carries an active, enabled mixing camera.
    bool IsMixedChild() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine use: makes the next Live() choose again.
    static void ChoiceChanged();

private:
    int priority_ = 10;
    LensSettings lens_;
};

}  // namespace engine
