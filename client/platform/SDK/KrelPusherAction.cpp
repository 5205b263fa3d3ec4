#include "client/platform/SDK/KrelPusherAction.h"

#include <string>

#include "client/net/netproto/Net.h"
#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDKDefine.h"
#include "client/platform/SDK/PluginMessage.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace {

using P = krelsdk::PluginsAttrName;

void Send(const char* action, const std::string& data) { krelsdk::SendPluginMessage(P::PUSH, action, data); }

std::string TagArray(const std::string& tags) {
    const std::vector<std::string> pieces = KrelPusherAction::SplitTags(tags);
    KrelData holder;
    holder.SetStringArray("tags", &pieces);
    return holder.GetData("tags");
}

}  // namespace

KrelPusherAction* KrelPusherAction::Instance() {
    static KrelPusherAction instance;
    return &instance;
}

void KrelPusherAction::ResetForTests() {
    KrelPusherAction* p = Instance();
    p->token.clear();
    p->phoneType = 1;
    p->reveiveCallBack = nullptr;
    p->mSelf = nullptr;
}

std::vector<std::string> KrelPusherAction::SplitTags(const std::string& tags) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : tags) {
        if (c == ',' || c == ';') {
            out.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    out.push_back(std::move(piece));
    return out;
}

void KrelPusherAction::OnAppStart() { engine::Log::Info("【推送】应用打开"); }

void KrelPusherAction::OnAppQuit() { engine::Log::Info("【推送】应用退出"); }

void KrelPusherAction::OnClickLogin() {
    engine::Log::Info("【推送】点击登录");
    ClearAllPush();
}

void KrelPusherAction::OnAppPause(bool isPaused) {
    engine::Log::Info(std::string("【推送】应用后台：") + (isPaused ? "True" : "False"));
    // Without a live connection there is no session to schedule notices for.
    if (!KrelGame::Network::Net::Instance().IsAliveHeartBeat()) return;
    if (isPaused) krelsdk::CallReceiver(reveiveCallBack, mSelf, "RegisterLocal", "", true);
    else ClearAllPush();
}

void KrelPusherAction::GetToken() {
    engine::Log::Info("【推送】获取token");
    Send(P::PUSH_GETTOKEN, "");
}

void KrelPusherAction::BindAccount(const std::string& account) {
    engine::Log::Info("【推送】绑定账号 : " + account);
    Send(P::PUSH_BINDACCOUNT, account);
}

void KrelPusherAction::UnBindAccount(const std::string& account) {
    engine::Log::Info("【推送】解绑账号 : " + account);
    // The unbind action's text is "BINDACCOUNT": the SDK side knows it so.
    Send(P::PUSH_UNBINDACCOUNT, account);
}

void KrelPusherAction::BindTag(const std::string& tags) {
    engine::Log::Info("【推送】绑定标签 : " + tags);
    Send(P::PUSH_BINDTAG, TagArray(tags));
}

void KrelPusherAction::UnBindTag(const std::string& tags) {
    engine::Log::Info("【推送】解绑标签 : " + tags);
    Send(P::PUSH_UNBINDTAG, TagArray(tags));
}

void KrelPusherAction::ClearAllAccount() {
    engine::Log::Info("【推送】清除全部账号");
    Send(P::PUSH_CLEARAllACCOUNT, "");
}

void KrelPusherAction::ClearAllTags() {
    engine::Log::Info("【推送】清除所有标签");
    Send(P::PUSH_CLEARAllTAG, "");
}

void KrelPusherAction::ClearAllPush() {
    engine::Log::Info("【推送】清除所有推送");
    Send(P::PUSH_REMOVEALLNOTIFICATION, "");
}

void KrelPusherAction::PushLocalNotice(const std::string& title, const std::string& subtitle, const std::string& body,
                                       int64_t second, const std::string& noticeid) {
    // Local time and back to UTC cancel out: the stamp is UTC now plus the delay.
    const int64_t now = engine::Clock::Current().UtcMillis() / 1000;
    PushLocalNotice(title, subtitle, body, std::to_string(now + second), noticeid);
}

void KrelPusherAction::PushLocalNotice(const std::string& title, const std::string& subtitle, const std::string& body,
                                       const std::string& timestamp, const std::string& noticeid) {
    engine::Log::Info(engine::Format("【推送】设置推送 title:{0} subtitle:{1} body:{2} timestamp:{3} noticeid:{4}", title,
                                     subtitle, body, timestamp, noticeid));
    KrelData notice;
    notice.SetData("title", title);
    notice.SetData("subtitle", subtitle);
    notice.SetData("body", body);
    notice.SetData("timestamp", timestamp);
    notice.SetData("noticeid", noticeid);
    Send(P::PUSH_PUSHLOCALNOTICE, notice.DataToString());
}

void KrelPusherAction::Receive(const std::string& actionName, const std::string& message, bool isSuccess) {
    const bool isInit = actionName == P::PUSH_INIT;
    // The token is a device credential: the log gets its length only.
    const std::string shown = isInit ? "(" + std::to_string(message.size()) + " bytes)" : message;
    engine::Log::Info(
        engine::Format("【接受推送】actionName:{0} message:{1}  isSuccess:{2}", actionName, shown, isSuccess));
    if (isInit) token = isSuccess ? message : std::string();
    krelsdk::CallReceiver(reveiveCallBack, mSelf, actionName, message, isSuccess);
}
