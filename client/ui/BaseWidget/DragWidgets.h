#pragma once
// Registers the joystick, the drag controls and the hand cards with the
// component registry for templates and scenes (once).
void RegisterDragWidgets();
