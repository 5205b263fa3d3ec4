#include "client/platform/SDK/SDKListenerBase.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "client/platform/SDK/KrelSDKDefine.h"
#include "engine/core/Log.h"

namespace {

std::optional<int32_t> ReadInt(const KrelData& record, const char* key) {
    try {
        return record.GetInt(key);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

}  // namespace

void SDKListenerBase::OnMessage(const std::string& method, const std::string& argument) {
    const KrelData reply = KrelData::FromString(argument);
    auto code = [&]() -> int32_t {
        if (auto n = ReadInt(reply, "result_code")) return *n;
        engine::Log::Error("[SDKListener] " + method + ": the reply's result_code is missing or no number");
        return krelsdk::ErrorCode::FAILURE;
    };
    auto msg = [&reply] { return reply.GetData("result_msg"); };
    if (method == kInitHandler) {
        if (code() == kSuccess)
            OnInitSuccess();
        else
            OnInitFailure(msg());
    } else if (method == kLoginHandler) {
        const bool ok = code() == kSuccess;
        if (ok)
            OnLoginSuccess(reply.GetData("user_id"), reply.GetData("access_token"), reply.GetData("extra_params"));
        else
            OnLoginFailure(msg());
        OnLoginComplete(ok, KrelData());
    } else if (method == kReloginHandler) {
        if (code() == kSuccess)
            OnReLoginSuccess(reply.GetData("user_id"), reply.GetData("access_token"), reply.GetData("extra_params"));
        else
            OnReLoginFailure(msg());
    } else if (method == kLogoutHandler) {
        if (code() == kSuccess)
            OnLogoutSuccess();
        else
            OnLogoutFailure(msg());
    } else if (method == kPayHandler) {
        if (code() == kSuccess)
            OnPaySuccess();
        else
            OnPayFailure(msg());
    } else if (method == kExitHandler) {
        switch (code()) {
            case krelsdk::ErrorCode::EXIT_COMFIRM: OnExitConfirm(); break;
            case krelsdk::ErrorCode::EXIT_CANCEL: OnExitCancel(); break;
            case krelsdk::ErrorCode::EXIT_GAME_OWN: OnGameExit(); break;
            default: break;
        }
    } else if (method == kExtraEventHandler) {
        engine::Log::Info("[SDKListener] ExtraEventHandler : resultStr:" + argument + " ");
        const bool ok = code() == kSuccess;
        const KrelData inner = KrelData::FromString(msg());
        OnExtraEventFinished(inner.GetData("event_name"), inner.GetData("event_msg"), ok);
    } else if (method == kPluginsHandler) {
        const bool ok = code() == kSuccess;
        const KrelData inner = KrelData::FromString(msg());
        OnPluginEvent(inner.GetData("name"), inner.GetData("action"), inner.GetData("msg"), ok);
    } else if (method == kNotifyCheckReview) {
        NotifyCheckReview(code() == kSuccess);
    } else if (method == kShowGiftIcon || method == kShowGiftRedDot) {
        const auto n = ReadInt(reply, "result_msg");
        if (!n) {
            engine::Log::Error("[SDKListener] " + method + ": the reply's result_msg is no number");
            return;
        }
        if (method == kShowGiftIcon)
            ShowGiftIcon(*n);
        else
            ShowGiftRedDot(*n);
    } else if (method == kHWZipHandler) {
        NotifyGameResZip(code() == kSuccess, msg());
    } else if (unknownLogged_.insert(method).second) {
        engine::Log::Warning("[SDKListener] unknown reply " + method + " dropped");
    }
}
