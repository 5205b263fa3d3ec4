#pragma once
// Registers the doll, bubble and marker components for templates and scenes (once).
void RegisterModelComponents();
