/*
 * Keeps one list of enabled brains and a late-update hook that steps them all. Enabling a brain
 * adds it and makes sure the hook is in place; disabling or destroying one takes it out, because
 * the list holds bare pointers. A step reads the live camera's state once and writes it to the
 * brain's transform and camera.
 */
#include "engine/vcam/CameraBrain.h"

#include <algorithm>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/vcam/VcamTypes.h"

namespace engine {
namespace {

struct Brains {
    std::vector<CameraBrain*> enabled;
    // The frame loop generation the hook was added in; when a reset changes it, the next brain
    // enabled hooks in anew.
    uint64_t hookedGeneration = ~uint64_t(0);
};

Brains& All() {
    static Brains b;
    return b;
}

// After every late callback, before rendering.
void EnsureHooked() {
    auto& loop = FrameLoop::Instance();
    auto& b = All();
    if (b.hookedGeneration == loop.resetGeneration()) return;
    b.hookedGeneration = loop.resetGeneration();
    loop.onLateUpdate.Add([] {
        // By index, re-read after each step: a step may enable or destroy brains.
        auto& list = All().enabled;
        for (size_t i = 0; i < list.size(); ++i) {
            CameraBrain* brain = list[i];
            FrameLoop::Guarded(brain, [brain] { brain->Step(); });
        }
    });
}

}  // namespace

CameraBrain::CameraBrain() { RegisterVcamTypes(); }
CameraBrain::~CameraBrain() { std::erase(All().enabled, this); }

void CameraBrain::OnEnable() {
    EnsureHooked();
    auto& list = All().enabled;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void CameraBrain::OnDisable() { std::erase(All().enabled, this); }

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    // A forced camera that was destroyed is passed over, so the choice falls back to the live one.
    if (VirtualCamera* f = forced_.Get(); f && !f->IsDestroyed()) return f;
    return VirtualCamera::Live();
}

Camera* CameraBrain::outputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::Step() {
    VirtualCamera* live = ActiveVirtualCamera();
    if (!live) return;
    const CameraState s = live->State();
    // Skipped when brain and virtual camera share a transform, which would otherwise be
    // overwritten with the pose read from that same camera.
    if (transform() != live->transform()) transform()->SetPositionAndRotation(s.position, s.rotation);
    if (Camera* cam = outputCamera()) {
        cam->SetFieldOfView(s.lens.fieldOfView);
        cam->SetOrthographicSize(s.lens.orthographicSize);
        cam->SetNearClipPlane(s.lens.nearClipPlane);
        cam->SetFarClipPlane(s.lens.farClipPlane);
    }
}

}  // namespace engine
