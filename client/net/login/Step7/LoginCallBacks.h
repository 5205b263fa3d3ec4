/*
 * Names the function types through which the login step, its sub-steps and its routines talk to
 * the host and to each other. Some ask the host for something, such as a zone's state or server
 * addresses; the others report a result or have a screen shown or hidden. An unset std::function
 * throws std::bad_function_call when called, so test optional ones first.
 */
#pragma once
// Callback types of the login step, its sub-steps and routines.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/net/login/Step7/CoroutineProcessErrorCode.h"
#include "client/startup/Utility/ServerListConfig.h"
#include "packet/login.pb.h"

namespace KrelGame::StartUp {
// A declaration is enough, since the alias passes just a pointer; a callback that looks inside
// needs the full header.
class StartUpSubStep;
}

namespace KrelGame::StartUp::Login {

using GoBackCode = Packet::LoginAckRep_GoBackCode;

using GetServerUrls = std::function<std::vector<std::string>(int32_t zone)>;
using InternalLoginContinue = std::function<void(CoroutineProcessErrorCode code, int32_t errCode)>;
using OnReloginEnd = std::function<void(CoroutineProcessErrorCode code, GoBackCode gobackCode, int32_t errCode)>;
using DoReloginGoBackAction = std::function<void(GoBackCode gobackCode)>;
using GetServerState = std::function<ServerState(int32_t zone)>;
using CheckInternalLoginMode = std::function<bool()>;
using ShowUICallBack = std::function<void(bool show)>;
using EnterGameCallBack = std::function<void(bool hasRole)>;
using ServerVersionSyncCallBack = std::function<void(const std::string& version)>;
using ServerLoginReadyCallBack = std::function<void()>;
using LoginSubStepEndCallBack = std::function<void(StartUpSubStep* subStep, CoroutineProcessErrorCode code)>;

}  // namespace KrelGame::StartUp::Login
