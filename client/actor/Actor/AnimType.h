#pragma once
// Animation types shared with the scripts and the cut-scene commands, which pass their numbers.
#include <cstdint>
#include <string>

namespace KrelGame {

enum class AnimType : int32_t {
    IDLE = 0,
    SPE_IDLE,
    BORN,
    WALK,
    DASH,
    DASH_BACK,
    ATTACK,
    PREPARE,
    SKILL1,
    SKILL2,
    SKILL3,
    SKILL4,
    SKILL5,
    SKILL6,
    SKILL7,
    SKILL8,
    SKILL9,
    SKILL10,
    STUN,
    HURT,
    WIN1,
    DIE,
    ATTACK_SPE,
    WAVE,
    BORN2,
    DRAWCARD1,
    ATTACK2,
    SHOW1,
    SHOW2,
    SHOW3,
    WIN2,
    IDLE2,
    COLLECT_1,
    RUN1,
    RUN2,
    RUN3,
    FALLDOWN1,
    SLIDE1,
    DRAWCARD2,
    DRAWCARD3,
    ZINDORB_FLY1,
    ZINDORB_FLY2,
    ZINDORB_FLY3,
    ZINDORB_FLY4,
    DISPLAY_01,
    DISPLAY_02,
    DISPLAY_03,
    DISPLAY_04,
    DISPLAY_05,
    DISPLAY_06,
    DISPLAY_07,
    ATTACK3,
    NONE,
};

inline constexpr int32_t kAnimTypeCount = 53;
// Types with a clip suffix of their own (NONE borrows the idle clip).
inline constexpr int32_t kAnimSuffixCount = 52;

// The type's name; its number when it has none.
std::string AnimTypeName(int32_t type);

}  // namespace KrelGame
