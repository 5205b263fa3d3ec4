#pragma once
// Callback types through which the steps and the start-up host talk.
#include <cstdint>
#include <functional>
#include <string>

#include "client/startup/Base/MessageType.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Packet {
class Token;
}  // namespace Packet

namespace KrelGame::StartUp {

class StartUpSubStep;

using StepEndCallBack = std::function<void()>;
using MessageOkCallBack = std::function<void(MessageType msg, int32_t msgCode, std::function<void()> okCallBack)>;
using MessageOkCancelCallBack = std::function<void(MessageType msg, int32_t msgCode, std::function<void()> okCallBack,
                                                   std::function<void()> cancelCallBack)>;
using LogoutCallBack = std::function<void()>;
using GotoStep2CallBack = std::function<void(std::function<void()> callback)>;
using CustomWaitCallBack = std::function<bool()>;
using OverWaitCallBack = std::function<bool()>;
using ShowOneLogoCallBack = std::function<void(int32_t logoID)>;
using AlignBGCallBack = std::function<void(engine::RectTransform* trans, engine::GameObject* rootObj)>;
using BundleUpdateCallBack = std::function<void(const std::string& url)>;
using CheckClientVersionCallBack = std::function<bool()>;
using ModifyTokenHandler = std::function<void(Packet::Token& token)>;
using LoginStepEndCallBack = std::function<void(StartUpSubStep* loginStep, int32_t result)>;
using ShowWaiting = std::function<void(bool isShow)>;

}  // namespace KrelGame::StartUp
