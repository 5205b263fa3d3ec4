#pragma once
// Registers the 2D colliders with the component registry (idempotent).
namespace engine {
void RegisterPhysics2DTypes();
}  // namespace engine
