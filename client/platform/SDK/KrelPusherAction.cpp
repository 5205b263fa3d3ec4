#include "client/platform/SDK/KrelPusherAction.h"

#include <string>

#include "engine/core/Log.h"

KrelPusherAction* KrelPusherAction::Instance() {
    static KrelPusherAction instance;
    return &instance;
}

void KrelPusherAction::OnAppStart() { engine::Log::Info("【推送】应用打开"); }

void KrelPusherAction::OnAppPause(bool isPaused) {
    engine::Log::Info(std::string("【推送】应用后台：") + (isPaused ? "True" : "False"));
}

void KrelPusherAction::OnAppQuit() { engine::Log::Info("【推送】应用退出"); }

void KrelPusherAction::Receive(const std::string& actionName, const std::string& message, bool isSuccess) {
    lastReply_ = Reply{actionName, message, isSuccess};
}
