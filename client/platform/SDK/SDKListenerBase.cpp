#include "client/platform/SDK/SDKListenerBase.h"

void SDKListenerBase::OnMessage(const std::string& method, const std::string& argument) {
    const KrelData reply = KrelData::FromString(argument);
    // Throws for a missing or non-numeric code: that reply is not handled.
    auto success = [&reply] { return reply.GetInt("result_code") == kSuccess; };
    if (method == kInitHandler) {
        if (success())
            OnInitSuccess();
        else
            OnInitFailure(reply.GetData("result_msg"));
    } else if (method == kLoginHandler) {
        const bool ok = success();
        if (ok)
            OnLoginSuccess(reply.GetData("user_id"), reply.GetData("access_token"), reply.GetData("extra_params"));
        else
            OnLoginFailure(reply.GetData("result_msg"));
        OnLoginComplete(ok, reply);
    } else if (method == kReloginHandler) {
        if (success())
            OnReLoginSuccess(reply.GetData("user_id"), reply.GetData("access_token"), reply.GetData("extra_params"));
        else
            OnReLoginFailure(reply.GetData("result_msg"));
    } else if (method == kLogoutHandler) {
        if (success())
            OnLogoutSuccess();
        else
            OnLogoutFailure(reply.GetData("result_msg"));
    }
}
