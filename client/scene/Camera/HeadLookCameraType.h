#pragma once
// What a head-look configuration frames: the player, a fixed point, or an area
// that stands in for the player's own configuration. Shared with the scripts.
#include <cstdint>

enum class HeadLookCameraType : int32_t { None = 0, Player = 1, Point = 2, Area = 3 };
