#pragma once
// Casts the pointer's screen ray from the camera on its object against the colliders, nearest first. Its hits
// join EventSystem::RaycastAll by the camera's depth; at one depth the interface's raycasters come first.
#include <climits>
#include <cstdint>

#include "engine/ui/EventSystem.h"

namespace engine {

class PhysicsRaycaster : public BaseRaycaster {
public:
    PhysicsRaycaster();
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    // The camera on this object.
    Camera* eventCamera() const override;
    int sortOrderPriority() const override { return INT_MIN; }
    int renderOrderPriority() const override { return INT_MIN; }

    int32_t eventMask() const { return eventMask_; }
    void SetEventMask(int32_t v) { eventMask_ = v; }
    // The camera's culling mask and the event mask together.
    int32_t finalEventMask() const;

private:
    template <class F, class C>
    friend void DeclarePhysicsRaycasterFields(F& field, C& c);
    int32_t eventMask_ = -1;
    mutable Ref<Camera> camera_;
};

}  // namespace engine
