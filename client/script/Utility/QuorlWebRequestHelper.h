#pragma once
// Fetches texts from a list of URLs, one after the other, and hands the
// answers to one callback: (0, text) for one answer, (0, "[a,b]") for more,
// (-1, reason) when none answered. The credentials come from the helper
// settings; their header is never logged.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class QuorlWebRequestHelper : public engine::Behaviour {
public:
    using RequestCallback = std::function<void(int32_t code, const std::string& text)>;
    static constexpr const char* kAuthorizationHeader = "AUTHORIZATION";

    void Awake() override;
    void SendRequest(RequestCallback callback, const std::vector<std::string>* urls);

    const std::string& authorization() const { return authorization_; }
    // "Basic " + Base64 of the Latin-1 bytes of "user:password"; empty unless both are set.
    static std::string BasicAuthorization(const std::string& userName, const std::string& password);

private:
    engine::Routine SendRequestAsync(std::vector<std::string> urls);
    std::string userName_;
    std::string password_;
    std::string authorization_;
    RequestCallback requestCallback_;
};
