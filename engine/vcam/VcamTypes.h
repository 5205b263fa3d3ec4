#pragma once
namespace engine {
// Registers the virtual camera, the mixing camera and the brain with the
// component registry (once; later calls do nothing).
void RegisterVcamTypes();
}  // namespace engine
