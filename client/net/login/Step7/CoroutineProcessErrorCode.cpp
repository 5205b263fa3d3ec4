/*
 * Turns a login routine's outcome into text, falling back to the bare number for unnamed values.
 */
#include "client/net/login/Step7/CoroutineProcessErrorCode.h"

namespace KrelGame::StartUp::Login {

std::string CoroutineProcessErrorCodeName(CoroutineProcessErrorCode code) {
    // Without a default case, compilers can warn when a new enumerator lacks its name here.
    switch (code) {
        case CoroutineProcessErrorCode::ERROR_NONE: return "ERROR_NONE";
        case CoroutineProcessErrorCode::ERROR_NETWORK: return "ERROR_NETWORK";
        case CoroutineProcessErrorCode::ERROR_PROCESS: return "ERROR_PROCESS";
        case CoroutineProcessErrorCode::PROCESS_CANCEL: return "PROCESS_CANCEL";
    }
    // For example, 7 cast to the enum gives "7".
    return std::to_string(static_cast<int32_t>(code));
}

}  // namespace KrelGame::StartUp::Login
