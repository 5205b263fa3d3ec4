#pragma once
// Bubbles over characters (name plates, speech). Here: the shared world-space canvas every bubble lies under,
// made on first use and kept across scene loads.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class BubbleInfo : public engine::Behaviour {
public:
    // "3DGUINodeRoot/3DGUIRoot": the world-space canvas of the bubbles (made on first use).
    static engine::GameObject* UICanvas_3D_Obj();

    static void ResetForTests() { s_canvas3D = nullptr; }

private:
    static inline engine::Ref<engine::GameObject> s_canvas3D;
};
