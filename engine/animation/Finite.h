#pragma once
// Times and speeds that are not numbers would poison every later frame: they are refused where they come in.
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

inline bool AcceptNumber(float v, const char* what, const LogContext* context) {
    if (!std::isnan(v)) return true;
    Log::Error(std::string(what) + " refused a value that is not a number", context);
    return false;
}

}  // namespace engine::detail
