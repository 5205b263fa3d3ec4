#pragma once
// Registers the pipeline's components for templates (lights, volumes) and
// hooks the pipeline into the frame loop. Idempotent.
namespace engine {
void RegisterRenderTypes();
}
