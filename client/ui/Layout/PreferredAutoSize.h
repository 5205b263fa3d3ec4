/*
 * Holds the switches and cached references of a sizing pass that runs on enable, on request or
 * each frame.
 */
#pragma once
// Sizes its own rectangle to the summed size of the images and labels below it.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class PreferredAutoSize : public engine::UIBehaviour {
public:
    bool FindImage = false;
    bool FindText = false;
    // Stands in for the sum on an axis whose apply flag is off.
    engine::Vector2 DefaultSize{0, 0};
    engine::Vector2 Offset{0, 0};
    bool ApplyWidth = false;
    bool ApplyHeight = false;
    // Sums again every frame, for children whose size changes while shown.
    bool NeedUpdate = false;
    bool DelayUpdate = true;

    void UpdateSize();
    // Needed after adding children, because UpdateSize works on the lists as they are.
    void ForceUpdate();

    void Awake() override { Collect(); }
    void OnEnable() override { UpdateNow(); }
    void Update() override;

private:
    void Collect();
    void UpdateNow();

    engine::Ref<engine::RectTransform> _rectTrans;
    std::vector<engine::Ref<engine::Image>> _imgs;
    std::vector<engine::Ref<engine::RichLabel>> _txts;
};
