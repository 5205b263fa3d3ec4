#pragma once
// The push-notification wrapper: token, account and tag binding, clearing and
// local notices, each sent as a "PUSH" plugin message; the SDK's replies go to
// a script receiver. The game manager tells it of start, pause and quit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

class KrelPusherAction {
public:
    static KrelPusherAction* Instance();

    // The token of the SDK's "INIT" reply.
    std::string token;
    int32_t phoneType = 1;
    engine::lua::LuaFunction reveiveCallBack;
    engine::lua::LuaTable mSelf;

    void SetSelf(engine::lua::LuaTable self) { mSelf = std::move(self); }

    void OnAppStart();
    void OnClickLogin();
    void OnAppPause(bool isPaused);
    void OnAppQuit();

    void GetToken();
    void BindAccount(const std::string& account);
    void UnBindAccount(const std::string& account);
    // Tags are split at every "," and ";", empty pieces kept.
    void BindTag(const std::string& tags);
    void UnBindTag(const std::string& tags);
    void ClearAllAccount();
    void ClearAllTags();
    void ClearAllPush();
    // Due `second` seconds from now, as whole Unix seconds.
    void PushLocalNotice(const std::string& title, const std::string& subtitle, const std::string& body,
                         int64_t second, const std::string& noticeid);
    void PushLocalNotice(const std::string& title, const std::string& subtitle, const std::string& body,
                         const std::string& timestamp, const std::string& noticeid);

    // A "PUSH" reply of the SDK.
    void Receive(const std::string& actionName, const std::string& message, bool isSuccess);

    static std::vector<std::string> SplitTags(const std::string& tags);
    // Forgets the token, the receiver and the self table (tests).
    static void ResetForTests();
};
