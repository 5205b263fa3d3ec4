#pragma once
// Puts the material tools, lightmap records, holders and small scene tools in the component registry (once).
void RegisterSceneToolComponents();
