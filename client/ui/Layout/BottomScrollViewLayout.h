#pragma once
// Bends the items of a horizontal scroll view into an arc that sinks and
// shrinks with distance from an anchor object.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/Widgets.h"

class BottomScrollViewLayout : public engine::UIBehaviour {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> anchorObject;
    engine::Ref<engine::RectTransform> content;
    std::vector<engine::Vector3> contentPositions;

    void Start() override;
    void Update() override;
};
