#pragma once
// Registers the physics components with the component registry (idempotent).
namespace engine {
void RegisterPhysicsTypes();
}  // namespace engine
