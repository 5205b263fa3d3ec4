#pragma once
// Registers the battle HUD components for templates and copies (once).
void RegisterBattleHudComponents();
