#pragma once
// Kinds of start-up and login failures handed to the host's message boxes.
// The value names travel to the scripts as text, so they are part of the
// script interface: keep them byte for byte.
#include <cstdint>
#include <string>

namespace KrelGame::StartUp {

enum class MessageType : int32_t {
    None = 1,
    Unknown = 2,
    NetworkError = 3,
    NetNotReachable = 4,
    VerifyErrorLoginParam = 5,
    VerifyErrorLoginPassword = 6,
    VerifyErrorLoginActivate = 7,
    VerifyErrorLoginFirstCreate = 8,
    VerifyErrorGameVerify = 9,
    VerifyErrorGameReverify = 10,
    VerifyErrorGameRelogin = 11,
    VerifyErrorGameOverload = 12,
    VerifyErrorRoleSync = 13,
    ActivateErrorParam = 14,
    ActivateErrorNoCode = 15,
    ActivateErrorReuse = 16,
    ActivateErrorUnknown = 17,
    CreateRoleErrorNameIllegal = 18,
    CreateRoleErrorNameDuplicate = 19,
    CreateRoleErrorServerFull = 20,
    CreateRoleErrorUnknown = 21,
    SDKLoginError = 22,
    LogoutClose = 23,
    LogoutReplace = 24,
    LogoutKickOut = 25,
    LogoutUnknown = 26,
};

// The value name ("NetworkError"); a value outside the enumeration gives its
// decimal number, as an enumeration's text form does.
std::string MessageTypeName(MessageType type);

// Kind of a logout notice: reasons 1 to 3 give 26 - reason, anything else 26.
MessageType MessageTypeForLogoutReason(int32_t reason);

}  // namespace KrelGame::StartUp
