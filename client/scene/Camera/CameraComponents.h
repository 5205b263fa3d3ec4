#pragma once
// Puts the camera components in the component registry (once).
void RegisterCameraComponents();
