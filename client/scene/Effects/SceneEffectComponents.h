#pragma once
// The scene effects in the component registry, with their template fields.
void RegisterSceneEffectComponents();
