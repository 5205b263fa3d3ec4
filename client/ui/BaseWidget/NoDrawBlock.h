#pragma once
// An invisible maskable graphic: it makes no vertices, yet as a ray-cast target it blocks what lies beneath.
#include "engine/ui/Graphic.h"

class NoDrawBlock : public engine::Graphic {
public:
    NoDrawBlock() { maskable_ = true; }
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

// Registers the block for templates (once).
void RegisterNoDrawBlock();
