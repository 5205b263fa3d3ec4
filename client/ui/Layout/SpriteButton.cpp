/*
 * Runs the base transition, then gives each extra image the sprite of the new state as its
 * override.
 */
#include "client/ui/Layout/SpriteButton.h"

void SpriteButton::DoStateTransition(SelectionState state, bool instant) {
    Button::DoStateTransition(state, instant);
    for (auto& e : _otherSprites) {
        engine::Image* img = e.Image.Get();
        if (!img) continue;
        std::shared_ptr<engine::Sprite> s;
        switch (state) {
        case SelectionState::Highlighted: s = e.State.highlightedSprite; break;
        case SelectionState::Pressed: s = e.State.pressedSprite; break;
        case SelectionState::Disabled: s = e.State.disabledSprite; break;
        // The sprite stays null here, which lifts the override and lets the image show its own
        // sprite again.
        case SelectionState::Normal:
        case SelectionState::Selected: break;
        }
        img->SetOverrideSprite(std::move(s));
    }
}
