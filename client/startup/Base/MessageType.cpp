#include "client/startup/Base/MessageType.h"

#include <array>

namespace KrelGame::StartUp {

namespace {
constexpr std::array<const char*, 26> kNames = {
    "None",
    "Unknown",
    "NetworkError",
    "NetNotReachable",
    "VerifyErrorLoginParam",
    "VerifyErrorLoginPassword",
    "VerifyErrorLoginActivate",
    "VerifyErrorLoginFirstCreate",
    "VerifyErrorGameVerify",
    "VerifyErrorGameReverify",
    "VerifyErrorGameRelogin",
    "VerifyErrorGameOverload",
    "VerifyErrorRoleSync",
    "ActivateErrorParam",
    "ActivateErrorNoCode",
    "ActivateErrorReuse",
    "ActivateErrorUnknown",
    "CreateRoleErrorNameIllegal",
    "CreateRoleErrorNameDuplicate",
    "CreateRoleErrorServerFull",
    "CreateRoleErrorUnknown",
    "SDKLoginError",
    "LogoutClose",
    "LogoutReplace",
    "LogoutKickOut",
    "LogoutUnknown",
};
}  // namespace

std::string MessageTypeName(MessageType type) {
    const auto value = static_cast<int32_t>(type);
    if (value >= 1 && value <= static_cast<int32_t>(kNames.size())) return kNames[value - 1];
    return std::to_string(value);
}

MessageType MessageTypeForLogoutReason(int32_t reason) {
    if (reason >= 1 && reason <= 3) return static_cast<MessageType>(26 - reason);
    return MessageType::LogoutUnknown;
}

}  // namespace KrelGame::StartUp
