#pragma once
// Registers the dialogue components for templates and scenes (once).
void RegisterDialogueComponents();
