#pragma once
// Every frame, matches its canvas scaler to the screen's height when the
// screen is relatively taller than the reference, else to its width.
#include "engine/ui/UIBehaviour.h"

class UpdateMatchWidthOrHeight : public engine::UIBehaviour {
public:
    void Update() override;
};
