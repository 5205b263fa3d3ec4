#pragma once
// The outcome a login routine reports to its sub-step.
#include <cstdint>
#include <string>

namespace KrelGame::StartUp::Login {

enum class CoroutineProcessErrorCode : int32_t {
    ERROR_NONE = 0,
    ERROR_NETWORK = 1,  // no connection, time-out, connection lost
    ERROR_PROCESS = 2,  // the server answered with a failure code
    PROCESS_CANCEL = 3, // the routine was closed
};

// The value name; a value outside the enumeration gives its number.
std::string CoroutineProcessErrorCodeName(CoroutineProcessErrorCode code);

}  // namespace KrelGame::StartUp::Login
