/*
 * Numbers a sub-step's states in a fixed 32-bit type, None being 0.
 */
#pragma once
#include <cstdint>

namespace KrelGame::StartUp {

enum class SubStepState : int32_t {
    None = 0,
    Start = 1,
    Wait = 2,
    End = 3,
};

}  // namespace KrelGame::StartUp
