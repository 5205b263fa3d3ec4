#pragma once
// A button that also swaps the sprites of extra images with its state.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

class SpriteButton : public engine::Button {
public:
    struct ButtonState {
        engine::Ref<engine::Image> Image;
        engine::SpriteState State;
    };
    std::vector<ButtonState> _otherSprites;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};
