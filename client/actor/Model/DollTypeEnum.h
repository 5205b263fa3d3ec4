#pragma once
// What a display doll stands for; the scripts and the scene controllers share the numbers.
#include <cstdint>

enum class DollTypeEnum : int32_t {
    None = 0,
    Player = 1,
    Pet = 2,
    Monster = 3,
    Treasure = 4,
    ExploreArea = 5,
    OtherPlayer = 6,
    OtherTarget = 7,
    UIShow = 8,
    UIShowRt = 9,
    Npc = 10,
};
inline constexpr int32_t kDollTypeCount = 11;
const char* DollTypeName(int32_t type);
