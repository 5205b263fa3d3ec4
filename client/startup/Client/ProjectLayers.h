#pragma once
// The project's named layers (the engine names only its defaults); named once at start, before any scene or
// template refers to them by name.
#include <utility>

namespace KrelGame {

struct ProjectLayers {
    // Layer number and name; other areas add theirs here.
    static constexpr std::pair<int, const char*> kLayers[] = {
        {8, "UIRT"}, {9, "UI2"}, {10, "Character"}, {11, "ShadowCaster"}, {12, "Bubble3DUI"},
    };
    static void Apply();
};

}  // namespace KrelGame
