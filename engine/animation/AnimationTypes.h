#pragma once
// Registers the animation, animator and particle system components with the component registry, so that
// templates and copies can hold them. Safe to call more than once.
namespace engine {
void RegisterAnimationTypes();
}
