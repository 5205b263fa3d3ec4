#pragma once
// Registers the canvas, widget, camera and renderer components (and the rect
// transform kind "RectTransform") with the component registry, so that
// templates and copies can hold them. Safe to call more than once.
namespace engine {
void RegisterCanvasTypes();
}
