#pragma once
// Base of the canvas components: the notices their rect transform passes on.
#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Behaviour {
public:
    // The own rectangle's size changed.
    virtual void OnRectTransformDimensionsChange() {}
    // The own object was moved to another parent.
    virtual void OnTransformParentChanged() {}
    // A child was added, removed or reordered.
    virtual void OnTransformChildrenChanged() {}
    // A canvas above appeared, went or changed (also after a parent change).
    virtual void OnCanvasHierarchyChanged() {}

    RectTransform* rectTransform() const;
    bool IsActive() const { return isActiveAndEnabled(); }
};

}  // namespace engine
