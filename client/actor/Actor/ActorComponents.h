#pragma once
// Registers the character components for templates, scenes and copies.
void RegisterActorComponents();
