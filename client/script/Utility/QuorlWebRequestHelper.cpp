#include "client/script/Utility/QuorlWebRequestHelper.h"

#include "client/net/login/Step7/LoginKeyExchange.h"
#include "client/script/Utility/HelperSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/web/WebRequest.h"

namespace {
std::string Latin1(const std::string& utf8) {
    std::string out;
    for (char16_t unit : engine::ToUtf16(utf8)) out.push_back(unit <= 0xFF ? char(unit) : '?');
    return out;
}
}  // namespace

std::string QuorlWebRequestHelper::BasicAuthorization(const std::string& userName, const std::string& password) {
    if (userName.empty() || password.empty()) return {};
    return "Basic " + KrelGame::StartUp::Login::LoginKeyExchange::Base64Encode(Latin1(userName + ":" + password));
}

void QuorlWebRequestHelper::Awake() {
    userName_ = HelperSettings::WebRequestUserName();
    password_ = HelperSettings::WebRequestPassword();
    authorization_ = BasicAuthorization(userName_, password_);
}

void QuorlWebRequestHelper::SendRequest(RequestCallback callback, const std::vector<std::string>* urls) {
    if (!callback) return;
    if (!urls || urls->empty()) {
        callback(-1, "urls is not valid");
        return;
    }
    requestCallback_ = std::move(callback);
    StartCoroutine(SendRequestAsync(*urls));
}

engine::Routine QuorlWebRequestHelper::SendRequestAsync(std::vector<std::string> urls) {
    std::vector<std::string> results;
    for (const std::string& url : urls) {
        if (url.empty()) continue;
        auto request = engine::WebRequest::Get(url);
        // The engine's transfers drop this header when a redirect leaves the host.
        if (!authorization_.empty()) request->SetRequestHeader(kAuthorizationHeader, authorization_);
        engine::Log::Info("QuorlWebRequestHelper.SendRequestAsync : " + url);
        request->Send();
        // A named awaitable: temporaries inside co_await are not safe with this compiler.
        engine::WaitUntil answered{[r = request.get()] { return r->isDone(); }};
        co_await answered;
        const auto result = request->result();
        if (result == engine::WebRequestResult::ConnectionError || result == engine::WebRequestResult::ProtocolError)
            engine::Log::Error("QuorlWebRequestHelper.SendRequestAsync error : " + request->error());
        else
            results.push_back(request->text());
        request->Abort();
    }
    RequestCallback callback = requestCallback_;
    if (!callback) co_return;
    if (results.empty()) {
        callback(-1, "SendRequestAsync results empty .");
    } else if (results.size() == 1) {
        callback(0, results[0]);
    } else {
        std::string joined = "[";
        for (size_t i = 0; i < results.size(); ++i) joined += (i ? "," : "") + results[i];
        callback(0, joined + "]");
    }
}
