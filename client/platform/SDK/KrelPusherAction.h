#pragma once
// The push-notification wrapper.
#include <optional>
#include <string>

class KrelPusherAction {
public:
    static KrelPusherAction* Instance();

    void OnAppStart();
    void OnAppPause(bool isPaused);
    void OnAppQuit();
    // A "PUSH" reply of the SDK.
    void Receive(const std::string& actionName, const std::string& message, bool isSuccess);

    struct Reply {
        std::string actionName;
        std::string message;
        bool isSuccess = false;
    };
    // The last reply taken.
    const std::optional<Reply>& LastReply() const { return lastReply_; }

private:
    std::optional<Reply> lastReply_;
};
