#pragma once
// Registers the navigation components with the component registry (idempotent).
namespace engine {
void RegisterNavigationTypes();
}  // namespace engine
