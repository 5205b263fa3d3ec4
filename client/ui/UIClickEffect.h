#pragma once
// Shows a short effect wherever the screen is touched, on its own root under
// "GUIRoot".
#include "engine/core/GameObject.h"

class UIClickEffect : public engine::Behaviour {
public:
    // Installs the effect under "UICanvas"/"GUIRoot"; nothing without them or
    // when it is installed already.
    static void Create();
    static void Destroy();
};
